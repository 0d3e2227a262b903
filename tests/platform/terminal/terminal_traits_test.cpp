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
// them, never to the Linux console, and the query not to PuTTY, which ignores it.
TEST(TerminalTraits, ByName) {
    struct Case {
        const char* term;
        KeyFamily keys;
        bool styleQuery;
        bool cursorColour;
    };
    constexpr Case kCases[] = {
        {"st", KeyFamily::St, true, true},
        {"st-256color", KeyFamily::St, true, true},
        {"stterm-256color", KeyFamily::St, true, true},
        {"xterm-256color", KeyFamily::Common, true, true},
        {"rxvt-unicode-256color", KeyFamily::Common, true, true},
        {"mlterm", KeyFamily::Common, true, true},
        {"screen.xterm-256color", KeyFamily::Common, true, true},
        {"tmux-256color", KeyFamily::Common, true, true},
        {"putty", KeyFamily::Common, false, true},
        {"putty-256color", KeyFamily::Common, false, true},
        {"linux", KeyFamily::Common, false, false},
        {"linux-16color", KeyFamily::Common, false, false},
        {"sterm", KeyFamily::Common, true, true},
        {"", KeyFamily::Common, true, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.term);
        EXPECT_EQ(KeyFamilyOf(c.term), c.keys);
        EXPECT_EQ(AnswersCursorStyleQuery(c.term), c.styleQuery);
        EXPECT_EQ(TakesCursorColour(c.term), c.cursorColour);
    }
}

}  // namespace
