// The hand-back: the end's bytes are the contract, byte for byte, from what the writer says the
// terminal has; built again whenever any of that changed, never handed out stale.
#include "platform/terminal/hand_back.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A writer whose bytes reached the terminal: the run's modes, a cleared screen, the cursor shown
// at row, column.
VtWriter Settled(int row, int column, TerminalOptions options = {}) {
    VtWriter writer(options);
    std::string out;
    writer.SetRunModes(out);
    writer.SetAttribute(0x07, out);
    writer.ClearScreen(out);
    writer.MoveTo(row, column, out);
    writer.ShowCursor(out);
    return writer;
}

// Before the writer's bytes are all out, the end assumes nothing of the terminal; once they are,
// it leaves out what the terminal has.
TEST(HandBack, AfterTheBytesAreSentWhatTheTerminalHasIsLeftOut) {
    HandBack handBack(true);
    VtWriter writer = Settled(5, 7);
    Place cursor{5, 7};
    Place text{4, 20};
    EXPECT_EQ(handBack.Bytes(writer, cursor, text, false),
              "\x1b[5;7H\x1b[m\x1b[J\x1b[?25h\x1b[?7h");
    EXPECT_EQ(handBack.Bytes(writer, cursor, text, true), "\x1b[m\x1b[J\x1b[?7h");

    HandBack plain(false);
    EXPECT_EQ(plain.Bytes(writer, cursor, text, true), "\x1b[?7h");
    EXPECT_EQ(plain.Bytes(writer, cursor, text, false), "\x1b[5;7H\x1b[m\x1b[?25h\x1b[?7h");
}

// Where the shown text ends decides the erase: from the cursor when nothing follows it, else
// from the row after the text, the cursor put back; none before anything was shown.
TEST(HandBack, RowsBelowTheTextAreErased) {
    struct Case {
        const char* what;
        std::optional<Place> text;
        Place cursor;
        const char* expected;
    };
    const Case kCases[] = {
        {"no text", Place{0, 0}, {3, 1}, "\x1b[3H\x1b[m\x1b[J"},
        {"after the text's row", Place{17, 1}, {18, 1}, "\x1b[18H\x1b[m\x1b[J"},
        {"after the text on its row", Place{17, 5}, {17, 9}, "\x1b[17;9H\x1b[m\x1b[J"},
        {"inside the text", Place{17, 5}, {17, 2}, "\x1b[17;2H\x1b[m\x1b[18H\x1b[J\x1b[17;2H"},
        {"text on the last row", Place{25, 1}, {3, 1}, "\x1b[3H\x1b[m"},
        {"nothing shown yet", std::nullopt, {3, 1}, "\x1b[3H\x1b[m"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        HandBack handBack(true);
        EXPECT_EQ(handBack.Bytes(Settled(1, 1), c.cursor, c.text, false),
                  std::string(c.expected) + "\x1b[?25h\x1b[?7h");
    }
}

// Each thing the bytes are made of, changed after they were built, shows in the next bytes.
TEST(HandBack, ChangeOfAnyInputBuildsTheBytesAgain) {
    struct Case {
        const char* what;
        void (*change)(VtWriter&, Place& cursor, Place& text);
        const char* expected;
    };
    const Case kCases[] = {
        {"nothing", [](VtWriter&, Place&, Place&) {}, "\x1b[m\x1b[J\x1b[?7h"},
        {"the cursor moved",
         [](VtWriter& writer, Place& cursor, Place&) {
             std::string out;
             writer.MoveTo(6, 1, out);
             cursor = {6, 1};
         },
         "\x1b[m\x1b[J\x1b[?7h"},
        {"the cursor left alone",
         [](VtWriter&, Place& cursor, Place&) {
             cursor = {6, 1};
         },
         "\x1b[6H\x1b[m\x1b[J\x1b[?7h"},
        {"the text grew",
         [](VtWriter&, Place&, Place& text) {
             text = {9, 1};
         },
         "\x1b[m\x1b[10H\x1b[J\x1b[5;7H\x1b[?7h"},
        {"the cursor hidden",
         [](VtWriter& writer, Place&, Place&) {
             std::string out;
             writer.HideCursor(out);
         },
         "\x1b[m\x1b[J\x1b[?25h\x1b[?7h"},
        {"a shape shown",
         [](VtWriter& writer, Place&, Place&) {
             std::string out;
             writer.SetShape(CursorShape::Underline, out);
         },
         "\x1b[m\x1b[J\x1b[0 q\x1b[?7h"},
        {"margins set",
         [](VtWriter& writer, Place&, Place&) {
             std::string out;
             writer.ScrollUp(1, 24, out);
             writer.MoveTo(5, 7, out);
         },
         "\x1b[r\x1b[5;7H\x1b[m\x1b[J\x1b[?7h"},
        {"the terminal forgotten", [](VtWriter& writer, Place&, Place&) { writer.Forget(); },
         "\x1b[5;7H\x1b[m\x1b[J\x1b[?25h"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        HandBack handBack(true);
        VtWriter writer = Settled(5, 7);
        Place cursor{5, 7};
        Place text{4, 20};
        handBack.Bytes(writer, cursor, text, true);
        c.change(writer, cursor, text);
        EXPECT_EQ(handBack.Bytes(writer, cursor, text, true), c.expected);
    }
}

}  // namespace
