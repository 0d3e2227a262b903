// The FTN address zone:net/node.point as typed: its separator positions and its four numbers,
// all kept as singles.
#pragma once

#include "console/text.h"

struct FtnAddress {
    float colonPos = 0;  // the first ":", 0 when there is none
    float slashPos = 0;  // the first "/", 0 when there is none
    float dotPos = 0;    // the first ".", the text's length when there is none
    float net = 0;
    float node = 0;
    float point = 0;
    float zone = 0;
};

// Whether the text holds a colon and a slash; sets colonPos, and slashPos when a colon was found.
bool IsFtnAddress(FtnAddress& address, const Text& text);

// Sets dotPos, net, node, point and zone, in this order, from a text that IsFtnAddress accepted.
// Separators out of order are "Illegal function call"; the numbers' own failures are those of
// NumberPrefix and StoreSingle.
void ParseFtnAddress(FtnAddress& address, const Text& text);
