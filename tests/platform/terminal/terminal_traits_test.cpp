// Terminal traits told by TERM.
#include "platform/terminal/terminal_traits.h"

#include <gtest/gtest.h>

namespace {

TEST(ErasesInBackgroundColour, GnuScreenOnlyInItsBceVariants) {
    struct Case {
        const char* term;
        bool bce;
    };
    constexpr Case kCases[] = {
        {"screen", false},
        {"screen-256color", false},
        {"screen.xterm-256color", false},
        {"screen-bce", true},
        {"screen-256color-bce", true},
        {"xterm-256color", true},
        {"tmux-256color", true},
        {"linux", true},
        {"screenful", true},
        {"", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(ErasesInBackgroundColour(c.term), c.bce);
    }
}

// st reads its own keys; the cursor colour and the style query go wherever the terminal knows
// them, never to the Linux console, the query not to PuTTY nor rxvt-unicode, which ignore it,
// and no colour to st, which cannot give its own back; rxvt-unicode's own default style is a
// steady block, everyone else's is 0. mlterm, known by its name or its variable, gets block
// cursors.
TEST(TerminalTraits, ByName) {
    struct Case {
        const char* term;
        KeyFamily keys;
        bool styleQuery;
        bool cursorColour;
        int defaultStyle;
        bool blocks;
    };
    constexpr Case kCases[] = {
        {"st", KeyFamily::St, true, false, 0, false},
        {"st-256color", KeyFamily::St, true, false, 0, false},
        {"stterm-256color", KeyFamily::St, true, false, 0, false},
        {"xterm-256color", KeyFamily::Common, true, true, 0, false},
        {"rxvt-unicode-256color", KeyFamily::Common, false, true, 2, false},
        {"rxvt-unicode", KeyFamily::Common, false, true, 2, false},
        {"rxvt", KeyFamily::Common, false, true, 2, false},
        {"rxvtx", KeyFamily::Common, true, true, 0, false},
        {"mlterm", KeyFamily::Common, true, true, 0, true},
        {"mlterm-256color", KeyFamily::Common, true, true, 0, true},
        {"mltermx", KeyFamily::Common, true, true, 0, false},
        {"screen.xterm-256color", KeyFamily::Common, true, true, 0, false},
        {"tmux-256color", KeyFamily::Common, true, true, 0, false},
        {"putty", KeyFamily::Common, false, true, 0, false},
        {"putty-256color", KeyFamily::Common, false, true, 0, false},
        {"linux", KeyFamily::Common, false, false, 0, false},
        {"linux-16color", KeyFamily::Common, false, false, 0, false},
        {"sterm", KeyFamily::Common, true, true, 0, false},
        {"", KeyFamily::Common, true, true, 0, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(KeyFamilyOf(c.term), c.keys);
        EXPECT_EQ(AnswersCursorStyleQuery(c.term), c.styleQuery);
        EXPECT_EQ(TakesCursorColour(c.term), c.cursorColour);
        EXPECT_EQ(DefaultCursorStyle(c.term), c.defaultStyle);
        EXPECT_EQ(WantsBlockCursors(c.term, false), c.blocks);
        EXPECT_TRUE(
            WantsBlockCursors(c.term, true));  // MLTERM is set whatever TERM mlterm was told
    }
}

}  // namespace
