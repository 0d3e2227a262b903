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

}  // namespace
