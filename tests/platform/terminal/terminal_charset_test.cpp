// The terminal's character set: glyph bytes per code page 437 byte, never a control.
#include "platform/terminal/terminal_charset.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalCharset, Utf8ShowsTheCodePagesGlyphs) {
    TerminalCharset utf8 = TerminalCharset::Utf8();
    EXPECT_EQ(utf8.Glyph(0x82), "é");
    EXPECT_EQ(utf8.Glyph(0x01), "☺");
    EXPECT_EQ(utf8.Glyph('A'), "A");
}

TEST(TerminalCharset, SingleByteNeverShowsAControlAndKeepsAscii) {
    TerminalCharset::Table shown{};
    shown[0x82] = 0xE9;
    shown[0xB0] = 0x85;  // a C1 control (NEL) in most terminals
    shown[0x01] = 0x1B;  // ESC
    shown['A'] = 'B';    // ASCII is never remapped
    TerminalCharset charset = TerminalCharset::SingleByte(shown, {});
    EXPECT_EQ(charset.Glyph(0x82), "\xE9");
    EXPECT_EQ(charset.Glyph(0xB0), "?");
    EXPECT_EQ(charset.Glyph(0x01), "?");
    EXPECT_EQ(charset.Glyph(0x81), "?");
    EXPECT_EQ(charset.Glyph('A'), "A");
    EXPECT_EQ(charset.Typed(0xE9), std::nullopt);
}

}  // namespace
