// Fuzzes the address test and parse and the hold naming with arbitrary typed texts: the address,
// then after the first 0 byte or line feed the outbound directory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/termination.h"
#include "console/text.h"
#include "registration/ftn_address.h"
#include "registration/hold_location.h"

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool EndsWith(const Text& text, std::string_view end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsHexDigits(std::string_view digits) {
    return digits.find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

// A typed text is never longer than a text can be.
Text TypedText(std::string_view bytes) { return Text(bytes.substr(0, kMaxTextLength)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto split = input.find_first_of(std::string_view("\0\n", 2));
    Text addressText = TypedText(input.substr(0, split));
    Text outboundText =
        split == std::string_view::npos ? Text{} : TypedText(input.substr(split + 1));
    const Text typedOutbound = outboundText;

    FtnAddress address;
    if (!IsFtnAddress(address, addressText)) {
        return 0;
    }
    HoldLocation hold;
    try {
        ParseFtnAddress(address, addressText);
        MakeHexForms(hold, address);
        MakeHoldLocation(hold, outboundText, address);
    } catch (const Termination& end) {
        // A bad address ends the program with a run-time error, and in no other way.
        Check(end.kind == Termination::Kind::Error, "an address failure is a run-time error");
        return 0;
    }
    Check(EndsWith(hold.holdDir, "\\"), "holdDir ends in a backslash");
    Check(EndsWith(hold.holdFile, ".HLO"), "holdFile ends in .HLO");
    std::string_view fileDigits(hold.holdFile.data(), hold.holdFile.size() - 4);
    Check(fileDigits.size() >= 8 && IsHexDigits(fileDigits), "holdFile is named in hex digits");
    Check(outboundText.size() + 1 >= typedOutbound.size() &&
              typedOutbound.compare(0, outboundText.size(), outboundText) == 0,
          "at most one character is taken from the outbound text");
    return 0;
}
