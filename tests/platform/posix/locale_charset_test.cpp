// The terminal's character set from the locale: UTF-8 for UTF-8 and the C locale, the tables of
// a one-byte codeset built with iconv, ASCII for the rest.
#include "platform/posix/locale_charset.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

struct Pair {
    std::uint8_t cp437;
    std::uint8_t terminal;  // the codeset's byte for the same character
};

void ExpectPairs(const TerminalCharset& charset, std::initializer_list<Pair> pairs) {
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(static_cast<int>(pair.cp437));
        EXPECT_EQ(charset.Glyph(pair.cp437), std::string(1, static_cast<char>(pair.terminal)));
        EXPECT_EQ(charset.Typed(pair.terminal), std::optional<std::uint8_t>(pair.cp437));
    }
}

TEST(CharsetOfCodeset, UnicodeAndTheCLocaleAreUtf8) {
    for (const char* codeset : {"UTF-8", "utf8", "ANSI_X3.4-1968", "ASCII", ""}) {
        SCOPED_TRACE(codeset);
        EXPECT_TRUE(CharsetOfCodeset(codeset).IsUtf8());
    }
}

TEST(CharsetOfCodeset, OneByteCodesetShowsAndTypesTheCodePagesCharacters) {
    TerminalCharset latin1 = CharsetOfCodeset("ISO-8859-1");
    ASSERT_FALSE(latin1.IsUtf8());
    // e acute, u diaeresis, sharp s, a acute, no-break space, degree sign
    ExpectPairs(latin1, {{0x82, 0xE9},
                         {0x81, 0xFC},
                         {0xE1, 0xDF},
                         {0xA0, 0xE1},
                         {0xFF, 0xA0},
                         {0xF8, 0xB0},
                         {'A', 'A'}});
    for (std::uint8_t cp437 : {0xB0, 0x01, 0xE0, 0x7F}) {  // shade, smiley, alpha, house
        EXPECT_EQ(latin1.Glyph(cp437), "?") << static_cast<int>(cp437);
    }
    for (std::uint8_t typed : {0xA4, 0xD7, 0xC0}) {  // currency sign, times, A grave
        EXPECT_EQ(latin1.Typed(typed), std::nullopt) << static_cast<int>(typed);
    }
    // Greek: the code page's alpha and Gamma, which Latin-1 lacks.
    ExpectPairs(CharsetOfCodeset("ISO-8859-7"), {{0xE0, 0xE1}, {0xE2, 0xC3}});
}

TEST(CharsetOfCodeset, SeveralBytesACharacterOrAnUnknownCodesetIsAscii) {
    for (const char* codeset : {"EUC-JP", "GB18030", "NO-SUCH-CODESET"}) {
        SCOPED_TRACE(codeset);
        TerminalCharset charset = CharsetOfCodeset(codeset);
        EXPECT_FALSE(charset.IsUtf8());
        EXPECT_EQ(charset.Glyph('A'), "A");
        EXPECT_EQ(charset.Glyph(0x82), "?");
        EXPECT_EQ(charset.Typed(0xE9), std::nullopt);
        EXPECT_EQ(charset.Typed(0xA4), std::nullopt);
    }
}

TEST(CharsetOfLocale, FollowsTheLocaleVariables) {
    struct Case {
        const char* lcAll;
        bool utf8;
        const char* eAcute;  // what shows code page 437's e acute
    };
    constexpr Case kCases[] = {
        {"C", true, "é"},
        {"POSIX", true, "é"},
        {"C.UTF-8", true, "é"},
        {"xx_XX.UTF-8", true, "é"},           // not installed: the name says UTF-8
        {"xx_XX.ISO-8859-1", false, "\xE9"},  // not installed: the name's codeset
        {"xx_XX", true, "é"},                 // not installed, no codeset: as the C locale
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lcAll);
        setenv("LC_ALL", c.lcAll, 1);
        TerminalCharset charset = CharsetOfLocale();
        EXPECT_EQ(charset.IsUtf8(), c.utf8);
        EXPECT_EQ(charset.Glyph(0x82), c.eAcute);
    }
    unsetenv("LC_ALL");
}

}  // namespace
