// Naming the hold location. (Stand-in until hold location naming is built.)
#include "registration/hold_location.h"

Text PadLeft(const Text& text, const Text&, float) { return text; }

void MakeHexForms(HoldLocation& hold, const FtnAddress&) {
    hold.zoneHex = hold.netHex = hold.nodeHex = hold.pointHex = "0";
}

void MakeHoldLocation(HoldLocation& hold, Text& outboundText, const FtnAddress&) {
    hold.holdDir = outboundText + "\\";
    hold.holdFile = "00000000.HLO";
}
