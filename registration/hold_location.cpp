// Naming the hold location: the hexadecimal forms of the address numbers, the hold directory by
// the zone and point rules, and the .HLO file name.
#include "registration/hold_location.h"

#include "console/number_services.h"
#include "console/text_services.h"

namespace {

constexpr float kZoneOfItsOwn = 7.0f;  // zones from here on have an outbound of their own

int CompareLength(const Text& text, float width) {
    return CompareNumbers(IntToNumber(TextLength(text)), width);
}

}  // namespace

// The program only ever fills with one "0" to 3, 4 or 8. Other arguments may never reach the
// width (an empty fill, a fill that would step over it, a width that is not whole or longer than
// a text can be); rather than loop for ever or fail, such a call gives the text unchanged.
Text PadLeft(const Text& text, const Text& fill, float width) {
    if (CompareLength(text, width) > 0) {
        return text;
    }
    if (CompareNumbers(width, IntToNumber(static_cast<std::int16_t>(kMaxTextLength))) > 0) {
        return text;
    }
    Text result = text;
    while (CompareLength(result, width) < 0) {
        double longer = IntToNumber(TextLength(result)) + IntToNumber(TextLength(fill));
        if (SameText(fill, "") || CompareNumbers(longer, width) > 0) {
            return text;
        }
        result = JoinText(fill, result);
    }
    return result;
}

void MakeHexForms(HoldLocation& hold, const FtnAddress& address) {
    hold.zoneHex = HexDigits(RoundToInt32(address.zone));
    hold.netHex = HexDigits(RoundToInt32(address.net));
    hold.nodeHex = HexDigits(RoundToInt32(address.node));
    hold.pointHex = HexDigits(RoundToInt32(address.point));
    hold.netHex = PadLeft(hold.netHex, "0", 4);
    hold.nodeHex = PadLeft(hold.nodeHex, "0", 4);
}

void MakeHoldLocation(HoldLocation& hold, Text& outboundText, const FtnAddress& address) {
    // Only one backslash goes: of two, one stays in the name.
    if (SameText(RightPart(outboundText, 1), "\\")) {
        outboundText = LeftPart(outboundText, TextLength(outboundText) - 1);
    }

    if (CompareNumbers(address.zone, kZoneOfItsOwn) < 0) {
        hold.holdDir = JoinText(outboundText, "\\");
    } else {
        hold.zoneHex = LeftPart(hold.zoneHex, 3);
        hold.zoneHex = PadLeft(hold.zoneHex, "0", 3);
        hold.holdDir = JoinText(JoinText(JoinText(outboundText, "."), hold.zoneHex), "\\");
    }

    if (CompareNumbers(address.point, 0.0) > 0) {
        hold.holdFile = JoinText(PadLeft(hold.pointHex, "0", 8), ".HLO");
        hold.holdDir =
            JoinText(JoinText(JoinText(hold.holdDir, hold.netHex), hold.nodeHex), ".PNT\\");
    } else {
        hold.holdFile = JoinText(JoinText(hold.netHex, hold.nodeHex), ".HLO");
    }
}
