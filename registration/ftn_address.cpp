// Testing and parsing the typed FTN address. (Stand-in until address parsing is built.)
#include "registration/ftn_address.h"

#include "console/text_services.h"

bool IsFtnAddress(FtnAddress& address, const Text& text) {
    address.colonPos = FindText(text, ":");
    if (address.colonPos == 0) {
        return false;
    }
    address.slashPos = FindText(text, "/");
    return address.slashPos != 0;
}

void ParseFtnAddress(FtnAddress& address, const Text& text) {
    address.dotPos = static_cast<float>(text.size());
}
