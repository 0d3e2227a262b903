// Testing and parsing the typed FTN address: positions from the text services, numbers from
// NumberPrefix, all kept as singles.
#include "registration/ftn_address.h"

#include "console/number_prefix.h"
#include "console/number_services.h"
#include "console/text_services.h"

bool IsFtnAddress(FtnAddress& address, const Text& text) {
    address.colonPos = FindText(text, ":");
    if (CompareNumbers(address.colonPos, 0.0) == 0) {
        return false;
    }
    address.slashPos = FindText(text, "/");
    return CompareNumbers(address.slashPos, 0.0) != 0;
}

// Each piece keeps its closing separator; NumberPrefix stops there. The start and length are
// worked out in floating point from the single positions and only then made 16-bit, start first;
// a separator out of order gives a negative length, which MidPart refuses.
void ParseFtnAddress(FtnAddress& address, const Text& text) {
    address.dotPos = FindText(text, ".");
    if (CompareNumbers(address.dotPos, 0.0) == 0) {
        address.dotPos = TextLength(text);
    }

    double netStart = static_cast<double>(address.colonPos) + 1.0;
    double netLength = static_cast<double>(address.slashPos) - address.colonPos;
    std::int16_t start = RoundToInt16(netStart);
    std::int16_t length = RoundToInt16(netLength);
    address.net = StoreSingle(NumberPrefix(MidPart(text, start, length)));

    double nodeStart = static_cast<double>(address.slashPos) + 1.0;
    double nodeLength = static_cast<double>(address.dotPos) - address.slashPos;
    start = RoundToInt16(nodeStart);
    length = RoundToInt16(nodeLength);
    address.node = StoreSingle(NumberPrefix(MidPart(text, start, length)));

    length = RoundToInt16(IntToNumber(TextLength(text)) - address.dotPos);
    address.point = StoreSingle(NumberPrefix(RightPart(text, length)));

    address.zone = StoreSingle(NumberPrefix(text));
}
