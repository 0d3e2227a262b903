// Code page 437 paths as UTF-16, by the glyph table that the screen uses.
#include "platform/windows/cp437_path.h"

#include <cstdint>

#include "platform/terminal/cp437.h"

namespace {

// Every glyph of code page 437 lies in the Basic Multilingual Plane: one UTF-16 unit.
wchar_t DecodeGlyph(std::string_view utf8) {
    auto byte = [&utf8](std::size_t i) { return static_cast<unsigned>(utf8[i]) & 0xFFU; };
    if (utf8.size() == 2) {
        return static_cast<wchar_t>(((byte(0) & 0x1FU) << 6) | (byte(1) & 0x3FU));
    }
    return static_cast<wchar_t>(((byte(0) & 0x0FU) << 12) | ((byte(1) & 0x3FU) << 6) |
                                (byte(2) & 0x3FU));
}

}  // namespace

std::wstring Cp437PathToWide(std::string_view path) {
    std::wstring wide;
    wide.reserve(path.size());
    for (char c : path) {
        auto byte = static_cast<std::uint8_t>(c);
        wide.push_back(byte < 0x80 ? static_cast<wchar_t>(byte) : DecodeGlyph(Cp437ToUtf8(byte)));
    }
    return wide;
}
