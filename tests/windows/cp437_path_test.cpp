// Code page 437 paths as the UTF-16 names the W functions take.
#include "platform/windows/cp437_path.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(Cp437PathToWide, KeepsAsciiAndGivesHighBytesTheirGlyphs) {
    struct Case {
        std::string_view path;
        std::wstring wide;
    };
    const Case kCases[] = {
        {"C:\\FIDO\\POINTS.CTL", L"C:\\FIDO\\POINTS.CTL"},
        {"", L""},
        // Bytes 01h-1Fh are not glyphs in a path: they stay controls, which names refuse.
        {"A\x01Z", L"A\x0001Z"},
        {"\x80\x81\x82", L"\x00C7\x00FC\x00E9"},
        {"M\x9ALLER\\\xE1.CTL", L"M\x00DCLLER\\\x00DF.CTL"},
        {"\xB0\xDB\xE0\xFE\xFF", L"\x2591\x2588\x03B1\x25A0\x00A0"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Cp437PathToWide(c.path), c.wide) << c.path;
    }
}

}  // namespace
