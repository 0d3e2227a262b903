// Code page 437. (Stand-in: ASCII only.)
#include "platform/posix/cp437.h"

#include <array>

namespace {

constexpr std::array<char, 128> MakeAscii() {
    std::array<char, 128> table{};
    for (int i = 0; i < 128; ++i) {
        table[static_cast<std::size_t>(i)] = static_cast<char>(i);
    }
    return table;
}

// Static storage, so that the views Cp437ToUtf8 returns into it stay valid after the call.
constexpr std::array<char, 128> kAscii = MakeAscii();

}  // namespace

std::string_view Cp437ToUtf8(std::uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) {
        // One byte long, since the table has no terminators between characters; a view of the
        // parameter itself would dangle.
        return std::string_view(&kAscii[byte], 1);
    }
    return "?";
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint) {
    // The same range as in Cp437ToUtf8, so 20h to 7Eh convert both ways unchanged.
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        return static_cast<std::uint8_t>(codePoint);
    }
    return std::nullopt;
}
