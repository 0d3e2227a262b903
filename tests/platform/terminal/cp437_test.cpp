// Code page 437: the glyph shown for each byte and the byte typed for each glyph.
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// clang-format off
// 01h-1Fh and 7Fh: the PC's graphic glyphs; 80h-FFh: Python's cp437 codec, pasted once.
constexpr std::string_view kRows[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼",  // 0_ (00h shows as a blank)
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  // 1_
    " !\"#$%&'()*+,-./",  // 2_
    "0123456789:;<=>?",  // 3_
    "@ABCDEFGHIJKLMNO",  // 4_
    "PQRSTUVWXYZ[\\]^_",  // 5_
    "`abcdefghijklmno",  // 6_
    "pqrstuvwxyz{|}~⌂",  // 7_
    "ÇüéâäàåçêëèïîìÄÅ",  // 8_
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  // 9_
    "áíóúñÑªº¿⌐¬½¼¡«»",  // A_
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",  // B_
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",  // C_
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  // D_
    "αßΓπΣσµτΦΘΩδ∞φε∩",  // E_
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\xC2\xA0",  // F_
};
// clang-format on

// The code points of a row of expected glyphs (the rows hold no character above U+FFFF).
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> codePoints;
    for (std::size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        char32_t value = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
        for (int k = 1; k < length; ++k) {
            value = (value << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        codePoints.push_back(value);
        i += static_cast<std::size_t>(length);
    }
    return codePoints;
}

TEST(Cp437ToUtf8, EveryByteShowsItsGlyph) {
    for (int row = 0; row < 16; ++row) {
        SCOPED_TRACE(row);
        std::string shown;
        for (int column = 0; column < 16; ++column) {
            shown += Cp437ToUtf8(static_cast<std::uint8_t>(row * 16 + column));
        }
        EXPECT_EQ(shown, kRows[row]);
    }
}

TEST(UnicodeToCp437, EveryGlyphGivesItsByteAndBack) {
    for (int row = 0; row < 16; ++row) {
        std::vector<char32_t> glyphs = CodePoints(kRows[row]);
        ASSERT_EQ(glyphs.size(), 16u) << "row " << row;
        for (int column = row == 0 ? 1 : 0; column < 16; ++column) {
            int byte = row * 16 + column;
            SCOPED_TRACE(byte);
            EXPECT_EQ(UnicodeToCp437(glyphs[static_cast<std::size_t>(column)]), byte);
            EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(byte)),
                      glyphs[static_cast<std::size_t>(column)]);
        }
    }
}

TEST(UnicodeToCp437, CharacterOutsideTheCodePageHasNoByte) {
    // clang-format off
    constexpr char32_t kOutside[] = {
        0x0000, 0x0001, 0x001B, 0x007F,  // controls are keys, not glyphs
        0x0080, 0x00C0, 0x00D7,          // Latin-1 characters the code page lacks
        0x03B2, 0x03BC,                  // beta and mu, look-alikes of E1h and E6h
        0x2509, 0x211F,                  // wrong glyphs of 0Ah and 1Ch in bad copies
        0x20AC, 0x4E2D, 0xFFFD, 0x1F600, 0x10FFFF,
    };
    // clang-format on
    for (char32_t codePoint : kOutside) {
        SCOPED_TRACE(static_cast<unsigned>(codePoint));
        EXPECT_EQ(UnicodeToCp437(codePoint), std::nullopt);
    }
}

}  // namespace
