// Where the mailer keeps a point's hold flow file: the directory and the .HLO file name, made of
// the address numbers in hexadecimal.
#pragma once

#include "console/text.h"
#include "registration/ftn_address.h"

struct HoldLocation {
    Text zoneHex;
    Text netHex;
    Text nodeHex;
    Text pointHex;
    Text holdDir;   // always ends in a backslash; in the letter case typed
    Text holdFile;  // ends in ".HLO"
};

// text with fill put in front of it until it is width long; unchanged when it is that long already.
// Unchanged too when the width cannot be reached: an empty fill, a fill that would step over the
// width, a width that is not whole or beyond the longest text.
Text PadLeft(const Text& text, const Text& fill, float width);

// The hexadecimal forms of zone, net, node and point, net and node filled to 4 digits; a number
// beyond the 32-bit range is "Overflow".
void MakeHexForms(HoldLocation& hold, const FtnAddress& address);

// Removes one trailing backslash from outboundText and sets holdDir and holdFile by the zone
// rule (7 or more: an outbound of its own) and the point rule (above 0: a .PNT directory).
void MakeHoldLocation(HoldLocation& hold, Text& outboundText, const FtnAddress& address);
