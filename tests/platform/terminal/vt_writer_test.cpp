// The VT writer: what it knows of the terminal decides what it sends. A known state costs
// nothing to set again, an unknown one is set whole; the terminal model plays the bytes where
// the screen they make is the point.
#include "platform/terminal/vt_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/memory_screen.h"
#include "support/terminal_model.h"
#include "support/terminal_model_failure.h"

namespace {

// A writer that has cleared the terminal in the PC's grey on black, and the strict terminal model
// playing what it sends; the grid stands for what the screen must show.
struct Cleared {
    explicit Cleared(TerminalOptions options = {}) : writer(options) {
        std::string out;
        writer.SetRunModes(out);
        writer.SetAttribute(0x07, out);
        writer.ClearScreen(out);
        terminal.Play(out);
    }

    std::string MoveTo(int row, int column) {
        std::string out;
        writer.MoveTo(row, column, out);
        terminal.Play(out);
        grid.SetCursor(row, column);
        return out;
    }

    VtWriter writer;
    TerminalModel terminal{AddModelFailure, 25, 80, true, false};
    MemoryScreen grid;
};

// Each move is the shortest the writer has from where the cursor stands, and lands there.
TEST(VtWriter, MovesAreTheShortestAndLandWhereAsked) {
    struct Case {
        const char* what;
        int fromRow, fromColumn;
        int row, column;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"forward on the row", 3, 10, 3, 20, "\x1b[10C"},
        {"one back", 3, 10, 3, 9, "\x1b[D"},
        {"to a column", 3, 30, 3, 5, "\x1b[5G"},
        {"to the row's start", 3, 10, 3, 1, "\r"},
        {"the next row's start", 3, 10, 4, 1, "\r\n"},
        {"down and along", 10, 10, 11, 50, "\r\n\x1b[49C"},
        {"up", 9, 1, 2, 1, "\x1b[2H"},
        {"home", 3, 10, 1, 1, "\x1b[H"},
        {"anywhere", 3, 10, 9, 33, "\x1b[9;33H"},
        {"where it stands", 3, 10, 3, 10, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Cleared cleared;
        cleared.MoveTo(c.fromRow, c.fromColumn);
        EXPECT_EQ(cleared.MoveTo(c.row, c.column), c.expected);
        cleared.terminal.Compare(cleared.grid);
    }
}

// A forgotten terminal is set whole: an absolute move, a colour after a reset, the cursor shown,
// the run's modes again. The size stays.
TEST(VtWriter, ForgottenStateIsSentWhole) {
    Cleared cleared({.cursorColour = true});
    cleared.MoveTo(5, 5);
    std::string out;
    cleared.writer.SetAttribute(0x1E, out);
    cleared.writer.ShowCursor(out);
    cleared.writer.Resize(30, 100);
    cleared.writer.Forget();
    TerminalState forgotten;
    forgotten.rows = 30;
    forgotten.columns = 100;
    forgotten.shape.reset();
    forgotten.cursorColourChanged = true;
    EXPECT_EQ(cleared.writer.State(), forgotten);
    out.clear();
    cleared.writer.SetRunModes(out);
    cleared.writer.MoveTo(5, 6, out);
    cleared.writer.SetAttribute(0x1E, out);
    cleared.writer.ShowCursor(out);
    EXPECT_EQ(out, "\x1b[?7l\x1b]12;#aaaaaa\a\x1b[5;6H\x1b[0;93;44m\x1b[?25h");
    out.clear();
    cleared.writer.SetRunModes(out);
    cleared.writer.SetAttribute(0x1E, out);
    cleared.writer.ShowCursor(out);
    EXPECT_EQ(out, "");
}

// A glyph in the last column leaves the cursor's column unknown: the next move along the row is
// one that does not depend on it.
TEST(VtWriter, LastColumnLeavesTheColumnUnknown) {
    Cleared cleared;
    cleared.MoveTo(4, 79);
    std::string out;
    cleared.writer.Put('a', out);
    EXPECT_EQ(cleared.writer.CursorColumn(), std::optional(80));
    cleared.writer.Put('b', out);
    EXPECT_EQ(cleared.writer.CursorColumn(), std::nullopt);
    cleared.terminal.Play(out);
    EXPECT_EQ(cleared.MoveTo(4, 78), "\x1b[78G");
    cleared.grid.PutCell(4, 79, Cell{'a', 0x07});
    cleared.grid.PutCell(4, 80, Cell{'b', 0x07});
    cleared.terminal.Compare(cleared.grid);
}

// Setting the margins homes the cursor; margins already set are not sent again, and a scroll in
// column 1 is a line feed, elsewhere IND.
TEST(VtWriter, ScrollSetsTheMarginsOnce) {
    Cleared cleared;
    cleared.MoveTo(24, 3);
    std::string out;
    cleared.writer.ScrollUp(1, 24, out);
    EXPECT_EQ(out, "\x1b[1;24r\x1b[24H\n");
    out.clear();
    cleared.writer.MoveTo(24, 3, out);
    out.clear();
    cleared.writer.ScrollUp(1, 24, out);
    EXPECT_EQ(out,
              "\x1b"
              "D");
    out.clear();
    cleared.writer.ScrollUp(1, 25, out);
    EXPECT_EQ(out, "\x1b[r\x1b[25H\n");
    EXPECT_TRUE(cleared.writer.State().marginsChanged);
}

// The user's shape is the style the terminal named; named after the shape was given back, it is
// sent again.
TEST(VtWriter, UsersShapeFollowsTheNamedStyle) {
    VtWriter writer({});
    std::string out;
    writer.SetShape(CursorShape::Original, out);
    EXPECT_EQ(out, "");  // the terminal has the user's shape at start
    writer.SetShape(CursorShape::Underline, out);
    writer.SetShape(CursorShape::Original, out);
    EXPECT_EQ(out, "\x1b[4 q\x1b[0 q");
    writer.SetOriginalCursorStyle(3);
    out.clear();
    writer.SetShape(CursorShape::Original, out);
    EXPECT_EQ(out, "\x1b[3 q");
    writer.SetOriginalCursorStyle(1);
    out.clear();
    writer.AppendShape(CursorShape::Original, out);
    EXPECT_EQ(out, "\x1b[0 q");
}

}  // namespace
