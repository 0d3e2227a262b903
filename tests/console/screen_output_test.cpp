// Screen output: the fit check, print zones, wrapping, scrolling and the redirected form.
#include "console/screen_output.h"

#include <gtest/gtest.h>

#include "console/termination.h"
#include "fakes/fake_terminal.h"

namespace {

// Checks where PrintText puts its text and where it leaves the cursor, first on the console and
// then with output redirected. The console tests clear the screen to start at row 1, column 1,
// print items with different endings, and compare rows, cells and cursor state. The redirected
// tests compare the exact bytes, while colour and clearing still act on the screen. Both fixtures
// start the terminal in the constructor, and the second one redirects the output before that.
struct ScreenOutputTest : ::testing::Test {
    ScreenOutputTest() { terminal.Start(); }
    Console& console() { return terminal.console; }
    FakeTerminal terminal;
};

TEST_F(ScreenOutputTest, NextZoneBlanksDependOnColumn) {
    struct Case {
        int startColumn;
        int endColumn;  // where the next item starts
        int endRow;
    };
    // Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. From column 14 one blank is
    // enough, but from 15, already the start of a zone, a whole zone of 14 blanks follows. From
    // column 57 on there is no further zone and the line ends. Column 81 is the state after a full
    // row, and it too leads to row 2 and not row 3.
    constexpr Case kCases[] = {
        {1, 15, 1},  {14, 15, 1}, {15, 29, 1}, {29, 43, 1}, {43, 57, 1},
        {56, 57, 1}, {57, 1, 2},  {70, 1, 2},  {81, 1, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.startColumn);
        ClearScreen(console());
        // One character fewer than the column number brings the cursor to that column; for column
        // 1 the text is empty.
        PrintText(console(), Text(static_cast<std::size_t>(c.startColumn - 1), 'x'),
                  Ending::SameLine);
        PrintText(console(), "", Ending::NextZone);
        EXPECT_EQ(console().state.cursorColumn, c.endColumn);
        EXPECT_EQ(console().state.cursorRow, c.endRow);
    }
}

TEST_F(ScreenOutputTest, ThirteenCharacterLabelPutsValueInColumnFifteen) {
    ClearScreen(console());
    // The 13 characters leave the cursor at column 14, so the zone adds a single blank.
    PrintText(console(), "User Name:   ", Ending::NextZone);
    PrintText(console(), "Joe", Ending::LineEnd);
    EXPECT_EQ(RowText(terminal.screen, 1), "User Name:    Joe");
    EXPECT_EQ(console().state.cursorRow, 2);
}

TEST_F(ScreenOutputTest, LongValueAfterLabelStartsOnNextRow) {
    ClearScreen(console());
    PrintText(console(), "User Name:   ", Ending::NextZone);
    // From column 15 there is room for 66 characters. These 68 do not fit, so the line ends before
    // the value and the value stays in one piece.
    PrintText(console(), Text(67, 'v') + "w", Ending::LineEnd);
    EXPECT_EQ(RowText(terminal.screen, 1), "User Name:");
    EXPECT_EQ(RowText(terminal.screen, 2), Text(67, 'v') + "w");
    EXPECT_EQ(console().state.cursorRow, 3);
}

TEST_F(ScreenOutputTest, TextThatDoesNotFitStartsOnNewLineAndWraps) {
    ClearScreen(console());
    PrintText(console(), "abc", Ending::SameLine);
    // The text is longer than a row and would wrap in any case, but it still starts on a new line
    // because "abc" stands before it. Its 100 characters then take 80 columns and 20.
    PrintText(console(), Text(100, 'z'), Ending::LineEnd);
    EXPECT_EQ(RowText(terminal.screen, 1), "abc");
    EXPECT_EQ(RowText(terminal.screen, 2), Text(80, 'z'));
    EXPECT_EQ(RowText(terminal.screen, 3), Text(20, 'z'));
    EXPECT_EQ(console().state.cursorRow, 4);
}

TEST_F(ScreenOutputTest, TextOf256BytesNeverFitsButAtColumnOneIsNotPreceededByLineEnd) {
    ClearScreen(console());
    PrintText(console(), Text(256, 'q'), Ending::SameLine);
    EXPECT_EQ(RowText(terminal.screen, 1), Text(80, 'q'));
    // 256 characters are three rows of 80 and 16 more, which gives row 4, column 17. A line end
    // before the text would have made it row 5.
    EXPECT_EQ(console().state.cursorRow, 4);
    EXPECT_EQ(console().state.cursorColumn, 17);
}

TEST_F(ScreenOutputTest, EightyCharactersThenLineEndTakeOneRow) {
    ClearScreen(console());
    PrintText(console(), Text(80, 'a'), Ending::LineEnd);
    // A full row does not move the cursor down by itself: the line end that follows uses the
    // pending wrap, so no empty row appears.
    EXPECT_EQ(console().state.cursorRow, 2);
    EXPECT_EQ(console().state.cursorColumn, 1);
    EXPECT_EQ(RowText(terminal.screen, 2), "");
}

TEST_F(ScreenOutputTest, EmptyTextWithLineEnd) {
    ClearScreen(console());
    // An empty text still gets its ending. At column 1 this leaves an empty row, and after "ab" it
    // just closes that row.
    PrintText(console(), "", Ending::LineEnd);
    EXPECT_EQ(console().state.cursorRow, 2);
    PrintText(console(), "ab", Ending::SameLine);
    PrintText(console(), "", Ending::LineEnd);
    EXPECT_EQ(console().state.cursorRow, 3);
    EXPECT_EQ(RowText(terminal.screen, 2), "ab");
}

TEST_F(ScreenOutputTest, SameLineItemsJoin) {
    ClearScreen(console());
    PrintText(console(), "Adding to POINTS.CTL...", Ending::SameLine);
    PrintText(console(), "Done", Ending::LineEnd);
    EXPECT_EQ(RowText(terminal.screen, 1), "Adding to POINTS.CTL...Done");
}

TEST_F(ScreenOutputTest, NewlineOnRow24ScrollsWindowAndKeepsRow25) {
    ClearScreen(console());
    // Row 25 lies outside the scrolling window. The cell is set directly on the screen as a marker
    // that must survive the scroll.
    terminal.screen.PutCell(25, 1, Cell{'K', 0x07});
    for (int row = 1; row <= 24; ++row) {
        PrintText(console(), "line " + std::to_string(row), Ending::LineEnd);
    }
    EXPECT_EQ(console().state.cursorRow, 24);
    EXPECT_EQ(RowText(terminal.screen, 1), "line 2");
    EXPECT_EQ(RowText(terminal.screen, 23), "line 24");
    EXPECT_EQ(RowText(terminal.screen, 24), "");
    EXPECT_EQ(RowText(terminal.screen, 25), "K");
}

TEST_F(ScreenOutputTest, SetColorMakesAttributeAndColoursLaterCellsOnly) {
    ClearScreen(console());
    PrintText(console(), "a", Ending::SameLine);
    SetColor(console(), 12);
    EXPECT_EQ(console().state.attribute, 0x0C);
    PrintText(console(), "b", Ending::SameLine);
    SetColor(console(), 20);
    // Colours from 16 on set the blink bit, 80h, beside the low four bits: 20 is 16 + 4 and gives
    // 84h.
    EXPECT_EQ(console().state.attribute, 0x84);
    EXPECT_EQ(terminal.screen.CellAt(1, 1).attribute, 0x07);
    EXPECT_EQ(terminal.screen.CellAt(1, 2).attribute, 0x0C);
}

TEST_F(ScreenOutputTest, ColourAbove31IsIllegalFunctionCall) {
    try {
        SetColor(console(), 32);
        // Reached only if SetColor accepts 32; without it the test would pass when nothing is
        // thrown.
        FAIL() << "no error";
    } catch (const Termination& end) {
        EXPECT_EQ(end.kind, Termination::Kind::Error);
        EXPECT_EQ(static_cast<int>(end.error), 5);
    }
}

TEST_F(ScreenOutputTest, ClearScreenBlanksInCurrentAttributeAndHomesCursor) {
    PrintText(console(), "old", Ending::LineEnd);
    SetColor(console(), 13);
    ClearScreen(console());
    EXPECT_EQ(RowText(terminal.screen, 1), "");
    EXPECT_EQ(terminal.screen.CellAt(10, 40).attribute, 0x0D);
    // While the soft key line is hidden, clearing covers row 25 as well.
    EXPECT_EQ(terminal.screen.CellAt(25, 80).attribute, 0x0D);
    EXPECT_EQ(console().state.cursorRow, 1);
    EXPECT_EQ(console().state.cursorColumn, 1);
}

TEST_F(ScreenOutputTest, SoftKeyLineShowsTenFieldsAndHidesAgain) {
    ToggleSoftKeyLine(console());
    // Ten fields of eight columns, with the numbers at columns 1, 9, 17 and so on up to 73.
    EXPECT_EQ(RowText(terminal.screen, 25),
              "1       2       3       4       5       6       7       8       9       10");
    ClearScreen(console());
    // Clearing must not remove the soft key line while it is shown.
    EXPECT_EQ(RowText(terminal.screen, 25).substr(0, 1), "1");
    ToggleSoftKeyLine(console());
    EXPECT_EQ(RowText(terminal.screen, 25), "");
    EXPECT_FALSE(console().state.softKeyLineShown);
}

struct RedirectedOutputTest : ::testing::Test {
    RedirectedOutputTest() {
        terminal.RedirectOutput();
        terminal.Start();
    }
    Console& console() { return terminal.console; }
    FakeTerminal terminal;
};

TEST_F(RedirectedOutputTest, WritesBytesWithCrLfAndNoControlCodes) {
    SetColor(console(), 12);
    ClearScreen(console());
    PrintText(console(), "User Name:   ", Ending::NextZone);
    PrintText(console(), "Joe", Ending::LineEnd);
    PrintText(console(), "", Ending::LineEnd);
    // Colour and clearing leave no bytes here. The zone is written as one real blank after the 13
    // characters of the label.
    EXPECT_EQ(terminal.streams.output, "User Name:    Joe\r\n\r\n");
    EXPECT_EQ(terminal.screen.CellAt(1, 1).attribute, 0x0C);
}

TEST_F(RedirectedOutputTest, ColumnBeyondWidthEndsLineBeforeNextItem) {
    PrintText(console(), Text(90, 'a'), Ending::SameLine);
    PrintText(console(), "", Ending::SameLine);
    PrintText(console(), "b", Ending::LineEnd);
    // The 90 characters are not broken at 80. One line end comes before "b", although the empty
    // item stands between them, so the column must be back at 1 after it.
    EXPECT_EQ(terminal.streams.output, Text(90, 'a') + "\r\nb\r\n");
}

TEST_F(RedirectedOutputTest, NextZoneFromColumn57EndsLine) {
    PrintText(console(), Text(56, 'a'), Ending::NextZone);
    PrintText(console(), "b", Ending::NextZone);
    // 56 characters lead to column 57, where the next zone is a line end. "b" then stands at
    // column 1 and needs 13 blanks to reach column 15.
    EXPECT_EQ(terminal.streams.output, Text(56, 'a') + "\r\nb" + Text(13, ' '));
}

}  // namespace
