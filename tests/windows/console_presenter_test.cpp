// The cells' attributes as the console shows them, in colour and with NO_COLOR's plain look.
#include "platform/windows/console_presenter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Runs a table of attributes through ConsoleAttribute, with and without colour and from several
// starting console colours; a mismatch prints the row's reason.
TEST(ConsoleAttribute, ColoursOrTheConsolesOwnWithColouredBackgroundsReversed) {
    struct Case {
        const char* why;
        std::uint8_t attribute;
        bool colour;
        WORD plain;  // the console's own colours at start
        WORD shown;
    };
    // The low four bits are the text colour, the next three the background, and 0x80 is blinking.
    // Without colour, a nonzero background swaps the two halves of the console's own low byte:
    // 0x30 on 0x1F gives 0xF1. 0x8C has background 0 once blinking is dropped, so 0x07 stays.
    const Case kCases[] = {
        {"a colour as it is", 0x0C, true, 0x07, 0x0C},
        {"a background as it is", 0x1E, true, 0x07, 0x1E},
        {"blinking dropped", 0x8C, true, 0x07, 0x0C},
        {"text plain", 0x0C, false, 0x07, 0x07},
        {"text plain on a blue console", 0x0D, false, 0x1F, 0x1F},
        {"a soft-key label reversed", 0x70, false, 0x07, 0x70},
        {"any coloured background reversed", 0x1E, false, 0x07, 0x70},
        {"reversed on a blue console", 0x30, false, 0x1F, 0xF1},
        {"blinking text plain", 0x8C, false, 0x07, 0x07},
        {"the console's grid and underline bits left out", 0x0C, false, 0x8007, 0x07},
        {"and in reverse", 0x70, false, 0x8007, 0x70},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ConsolePresenter::ConsoleAttribute(c.attribute, c.colour, c.plain), c.shown)
            << c.why;
    }
}

}  // namespace
