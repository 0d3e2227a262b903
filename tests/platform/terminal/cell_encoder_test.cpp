// The cell encoder: the bytes that bring a terminal from what it shows to the grid.
#include "platform/terminal/cell_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/cp437.h"

namespace {

// An encoder that has drawn the blank grid once, so that a test sees only the bytes of its own
// change. The terminal's cursor then stands at the grid's cursor. Each encode marks the grid
// shown, as the terminal's presenter does.
struct Drawn {
    explicit Drawn(CellEncoder::Options options = {}) : encoder(options) { Encode(); }

    std::string Encode() {
        std::string out;
        encoder.Encode(model, out);
        model.MarkShown();
        return out;
    }
    void Write(int row, int column, std::string_view text, std::uint8_t attribute = 0x07) {
        for (char c : text) {
            model.PutCell(row, column++, Cell{static_cast<std::uint8_t>(c), attribute});
        }
    }

    MemoryScreen model;
    CellEncoder encoder;
};

struct Settled : ::testing::Test, Drawn {
    explicit Settled(CellEncoder::Options options = {}) : Drawn(options) {}
};

struct NotUtf8 : Settled {
    NotUtf8() : Settled(CellEncoder::Options{TerminalCharset::Ascii(), false}) {}
};

struct LinuxConsole : Settled {
    LinuxConsole() : Settled(CellEncoder::Options{TerminalCharset::Utf8(), true}) {}
};

TEST(CellEncoder, FirstFlushTurnsAutowrapOffClearsAndResetsTheMargins) {
    MemoryScreen model;
    CellEncoder encoder({});
    std::string out;
    encoder.Encode(model, out);
    EXPECT_EQ(out, "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[r\x1b[?25h");
}

TEST(CellEncoder, ChangesCostTheirCellsAndShortMoves) {
    struct Case {
        int cursorRow, cursorColumn;  // where the terminal's cursor stands before
        int row, column;
        const char* text;
        std::uint8_t attribute;
        int newRow, newColumn;  // the grid's cursor afterwards
        const char* expected;
    };
    constexpr Case kCases[] = {
        {3, 10, 3, 10, "x", 0x07, 3, 11, "x"},          // typed at the end of a line
        {3, 10, 3, 10, "x", 0x0C, 3, 11, "\x1b[91mx"},  // in another colour
        {3, 10, 3, 20, "y", 0x07, 3, 21, "\x1b[10Cy"},  // further on the row
        {3, 30, 3, 5, "y", 0x07, 3, 6, "\x1b[5Gy"},     // back on the row
        {3, 10, 7, 1, "z", 0x07, 7, 2, "\x1b[7Hz"},     // another row
        {3, 10, 4, 1, "z", 0x07, 4, 2, "\r\nz"},        // the next row's start
        {3, 10, 4, 2, "z", 0x07, 4, 3, "\r\n\x1b[Cz"},  // a little further
        {3, 10, 3, 1, "z", 0x07, 3, 2, "\rz"},          // the row's start
        {3, 10, 1, 1, "z", 0x07, 1, 2, "\x1b[Hz"},      // home
        {3, 10, 9, 33, "z", 0x07, 9, 34, "\x1b[9;33Hz"},
        {3, 10, 3, 10, "a b", 0x07, 3, 13, "a b"},           // a short gap is rewritten
        {3, 10, 3, 10, "a    b", 0x07, 3, 16, "a\x1b[4Cb"},  // a longer one skipped
        {3, 10, 3, 10, "x", 0x07, 3, 10, "x\x1b[D"},         // cursor stays on the cell
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        Drawn terminal;
        terminal.model.SetCursor(c.cursorRow, c.cursorColumn);
        terminal.Encode();
        terminal.Write(c.row, c.column, c.text, c.attribute);
        terminal.model.SetCursor(c.newRow, c.newColumn);
        EXPECT_EQ(terminal.Encode(), c.expected);
    }
}

TEST_F(Settled, PcColoursBecomeAnsi) {
    struct Case {
        std::uint8_t attribute;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {0x04, "\x1b[31;40mx"},   {0x09, "\x1b[94;40mx"}, {0x0C, "\x1b[91;40mx"},
        {0x01, "\x1b[34;40mx"},   {0x06, "\x1b[33;40mx"}, {0x08, "\x1b[90;40mx"},
        {0x0B, "\x1b[96;40mx"},   {0x0D, "\x1b[95;40mx"}, {0x0E, "\x1b[93;40mx"},
        {0x0F, "\x1b[97;40mx"},   {0x1E, "\x1b[93;44mx"}, {0x47, "\x1b[37;41mx"},
        {0x8C, "\x1b[91;40;5mx"}, {0x07, "\x1b[37;40mx"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        Write(1, 1, "-", 0x70);  // a colour that no case has
        model.SetCursor(1, 1);
        Encode();
        Write(1, 1, "x", c.attribute);
        model.SetCursor(1, 2);
        EXPECT_EQ(Encode(), c.expected);
    }
}

TEST(CellEncoder, ColourChangesSendOnlyWhatDiffers) {
    struct Case {
        std::uint8_t from, to;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {0x07, 0x0C, "\x1b[91mx"},    {0x0C, 0x09, "\x1b[94mx"}, {0x07, 0x17, "\x1b[44mx"},
        {0x07, 0x1E, "\x1b[93;44mx"}, {0x07, 0x87, "\x1b[5mx"},  {0x8C, 0x0C, "\x1b[25mx"},
        {0x8C, 0x09, "\x1b[94;25mx"}, {0x0C, 0x0C, "x"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        Drawn terminal;
        terminal.Write(1, 1, "-", c.from);
        terminal.model.SetCursor(1, 1);
        terminal.Encode();
        terminal.Write(1, 1, "x", c.to);
        terminal.model.SetCursor(1, 2);
        EXPECT_EQ(terminal.Encode(), c.expected);
    }
}

TEST_F(Settled, ColoursAreSentOnlyWhenTheyChange) {
    Write(3, 1, "ab", 0x0C);
    model.SetCursor(3, 3);
    EXPECT_EQ(Encode(), "\r\n\n\x1b[91mab");
    Write(3, 1, "cd", 0x09);
    Write(5, 1, "e", 0x0C);
    EXPECT_EQ(Encode(), "\r\x1b[94mcd\r\n\n\x1b[91me\x1b[3;3H");
    Write(6, 1, "f", 0x0C);
    model.SetCursor(6, 2);
    EXPECT_EQ(Encode(), "\x1b[6Hf");
}

TEST_F(Settled, BlankNeedsOnlyItsBackground) {
    Write(3, 10, "q", 0x07);
    model.SetCursor(3, 10);
    Encode();
    Write(3, 10, " ", 0x09);
    model.SetCursor(3, 11);
    EXPECT_EQ(Encode(), " ");
    Write(3, 11, "q", 0x07);
    Encode();
    Write(3, 11, " ", 0x10);
    model.SetCursor(3, 12);
    EXPECT_EQ(Encode(), "\x1b[44m ");
}

TEST_F(Settled, Cp437GlyphsAreSentAsUtf8) {
    struct Case {
        std::uint8_t byte;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {0xB0, "\xE2\x96\x91"}, {0x01, "\xE2\x98\xBA"}, {0x84, "\xC3\xA4"}, {0x1B, "\xE2\x86\x90"},
        {0x7F, "\xE2\x8C\x82"}, {0xC9, "\xE2\x95\x94"}, {0xFF, "\xC2\xA0"}, {0x41, "A"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.byte);
        model.SetCursor(1, 1);
        Encode();
        model.PutCell(1, 1, Cell{c.byte, 0x07});
        model.SetCursor(1, 2);
        EXPECT_EQ(Encode(), c.expected);
        model.PutCell(1, 1, Cell{'-', 0x07});
    }
}

TEST_F(Settled, NoCellByteReachesTheTerminalAsAControl) {
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        model.PutCell(1, 1, Cell{static_cast<std::uint8_t>(byte == '-' ? '+' : '-'), 0x07});
        model.SetCursor(1, 1);
        Encode();
        model.PutCell(1, 1, Cell{static_cast<std::uint8_t>(byte), 0x07});
        model.SetCursor(1, 2);
        std::string out = Encode();
        ASSERT_FALSE(out.empty());
        for (char c : out) {
            auto b = static_cast<std::uint8_t>(c);
            EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "byte " << int(b);
        }
    }
}

TEST_F(NotUtf8, OnlyPrintableAsciiShowsAsItselfElseQuestionMark) {
    struct Case {
        std::uint8_t byte;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {0x41, "A"}, {0x7E, "~"}, {0x21, "!"}, {0x7F, "?"}, {0x1B, "?"},
        {0x0A, "?"}, {0x00, "?"}, {0xB0, "?"}, {0x9B, "?"}, {0xFF, "?"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.byte);
        model.PutCell(1, 1, Cell{'-', 0x07});
        model.SetCursor(1, 1);
        Encode();
        model.PutCell(1, 1, Cell{c.byte, 0x07});
        model.SetCursor(1, 2);
        EXPECT_EQ(Encode(), c.expected);
    }
}

TEST(CellEncoder, SmallerTerminalShowsTheTopLeftPart) {
    MemoryScreen model;
    model.PutCell(1, 40, Cell{'A', 0x07});
    model.PutCell(1, 41, Cell{'B', 0x07});
    model.PutCell(25, 1, Cell{'C', 0x07});
    model.SetCursor(24, 40);
    CellEncoder encoder({});
    encoder.Resize(24, 40);
    std::string out;
    encoder.Encode(model, out);
    EXPECT_EQ(out, "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[r\x1b[39CA\x1b[24;40H\x1b[?25h");
}

// The view of a smaller window follows the cursor: sideways by half a window once the cursor
// leaves it, back to the left edge when the cursor fits there again, and down below its last row.
TEST(CellEncoder, ViewOfASmallerTerminalFollowsTheCursor) {
    struct Case {
        int row, column;  // the grid's cursor
        const char* expected;
    };
    constexpr Case kCases[] = {
        {1, 1, "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[rABCD\r\x1b[?25h"},
        {1, 5, "DEFG\x1b[2G"},             // columns 4..7
        {1, 7, "EF"},                      // still inside: the view stays
        {1, 8, "\rGHIJ\x1b[2G"},           // as far as the grid goes
        {1, 3, "\rABCD\x1b[3G"},           // fits at the left edge again
        {3, 2, "\r\x1b[K\r\nxyz\x1b[2D"},  // rows 2..3
    };
    MemoryScreen model(3, 10);
    const std::string letters = "ABCDEFGHIJ";
    for (int column = 1; column <= 10; ++column) {
        model.PutCell(1, column, Cell{static_cast<std::uint8_t>(letters[column - 1]), 0x07});
    }
    for (int column = 1; column <= 3; ++column) {
        model.PutCell(3, column, Cell{static_cast<std::uint8_t>('w' + column), 0x07});
    }
    CellEncoder encoder({});
    encoder.Resize(2, 4);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        model.SetCursor(c.row, c.column);
        std::string out;
        encoder.Encode(model, out);
        model.MarkShown();
        EXPECT_EQ(out, c.expected);
    }
}

TEST(CellEncoder, UnknownSizeIsTwentyFiveByEighty) {
    MemoryScreen model;
    model.PutCell(25, 80, Cell{'Z', 0x07});
    CellEncoder encoder({});
    encoder.Resize(0, 0);
    std::string out;
    encoder.Encode(model, out);
    EXPECT_EQ(out, "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[r\x1b[25;80HZ\x1b[H\x1b[?25h");
}

TEST_F(Settled, LastColumnIsFollowedByAnAbsoluteColumn) {
    Write(25, 79, "XY");
    Write(1, 1, "z");
    model.SetCursor(25, 80);
    // Autowrap is off (first flush), and after the last column only the row is assumed.
    EXPECT_EQ(Encode(), "z\x1b[25;79HXY\x1b[80G");
}

TEST_F(Settled, BlankEndOfRowIsErased) {
    Write(3, 1, "hello world");
    model.SetCursor(3, 1);
    Encode();
    model.BlankRows(3, 3, 0x07);
    EXPECT_EQ(Encode(), "\x1b[K");
    Write(4, 1, "hello world");
    model.SetCursor(4, 12);
    Encode();
    Write(4, 6, std::string(75, ' '), 0x10);
    EXPECT_EQ(Encode(), "\x1b[6D\x1b[44m\x1b[K\x1b[6C");
}

TEST_F(Settled, ScrollSetsTheMarginsOnceAndFeedsALineAtTheBottom) {
    Write(1, 1, "a");
    Write(2, 1, "b");
    model.SetCursor(3, 1);
    Encode();
    std::string out;
    model.ScrollUp(1, 24, 0x07);
    encoder.ScrollUp(1, 24, 0x07, out);
    model.SetCursor(2, 1);
    out += Encode();
    EXPECT_EQ(out, "\x1b[1;24r\x1b[24H\n\x1b[2H");
    out.clear();
    model.ScrollUp(1, 24, 0x07);
    encoder.ScrollUp(1, 24, 0x07, out);
    model.SetCursor(24, 1);
    out += Encode();
    EXPECT_EQ(out, "\x1b[24H\n");
    out.clear();
    model.ScrollUp(1, 24, 0x07);
    encoder.ScrollUp(1, 24, 0x07, out);
    EXPECT_EQ(out, "\n");
    // The whole screen scrolls with the margins reset; they are put back at the end.
    out.clear();
    model.ScrollUp(1, 25, 0x07);
    encoder.ScrollUp(1, 25, 0x07, out);
    EXPECT_EQ(out, "\x1b[r\x1b[25H\n");
    out.clear();
    model.ScrollUp(1, 24, 0x07);
    encoder.ScrollUp(1, 24, 0x07, out);
    model.SetCursor(24, 1);
    out += Encode();
    EXPECT_EQ(out, "\x1b[1;24r\x1b[24H\n");
    EXPECT_EQ(encoder.RestoreBytes(model, true), "\x1b[r\x1b[24H\x1b[m\x1b[J\x1b[?7h");
}

TEST_F(Settled, ScrollIsClippedToTheTerminal) {
    encoder.Resize(20, 80);
    encoder.Forget();
    Encode();  // repainted for the new size
    Write(21, 1, "t");
    std::string out;
    model.ScrollUp(1, 24, 0x07);
    encoder.ScrollUp(1, 24, 0x07, out);
    out += Encode();
    EXPECT_EQ(out, "\x1b[20H\nt\x1b[H");
}

TEST_F(Settled, ForgottenScreenIsRepaintedNotScrolled) {
    Write(2, 1, "b");
    Write(25, 1, "x");
    Encode();
    encoder.Forget();
    std::string out;
    model.ScrollUp(1, 24, 0x07);
    encoder.ScrollUp(1, 24, 0x07, out);
    out += Encode();
    EXPECT_EQ(out, "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[rb\x1b[25Hx\x1b[H\x1b[?25h");
}

TEST_F(Settled, CursorVisibilityAndShape) {
    struct Case {
        bool visible;
        CursorShape shape;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {true, CursorShape::Original, ""},
        {false, CursorShape::Original, "\x1b[?25l"},
        {true, CursorShape::Underline, "\x1b[?25h\x1b[4 q"},
        {true, CursorShape::HalfBlock, "\x1b[2 q"},
        {true, CursorShape::Original, "\x1b[0 q"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        model.SetCursorVisible(c.visible);
        model.SetCursorShape(c.shape);
        EXPECT_EQ(Encode(), c.expected);
    }
}

TEST_F(LinuxConsole, CursorShapeUsesTheConsolesOwnSequences) {
    model.SetCursorShape(CursorShape::Underline);
    EXPECT_EQ(Encode(), "\x1b[?2c");
    model.SetCursorShape(CursorShape::HalfBlock);
    EXPECT_EQ(Encode(), "\x1b[?4c");
    model.SetCursorShape(CursorShape::Original);
    EXPECT_EQ(Encode(), "\x1b[?0c");
}

TEST_F(Settled, CursorIsHiddenBeforeTheChangesAreDrawn) {
    model.SetCursorVisible(false);
    Write(5, 5, "x");
    EXPECT_EQ(Encode(), "\x1b[?25l\x1b[5;5Hx\x1b[H");
}

TEST_F(Settled, RestoreBytesResetTheShapeOnlyWhenItWasChanged) {
    model.SetCursor(5, 7);
    model.SetCursorVisible(false);
    Encode();
    EXPECT_EQ(encoder.RestoreBytes(model), "\x1b[5;7H\x1b[m\x1b[J\x1b[?25h\x1b[?7h");
    model.SetCursorShape(CursorShape::Underline);
    Encode();
    model.SetCursorShape(CursorShape::Original);
    Encode();
    EXPECT_EQ(encoder.RestoreBytes(model), "\x1b[5;7H\x1b[m\x1b[J\x1b[?25h\x1b[0 q\x1b[?7h");
}

// The style the terminal named at start is the user's shape, in the run and at the end.
TEST_F(Settled, UsersShapeIsTheStyleTheTerminalNamed) {
    encoder.SetOriginalCursorStyle(2);
    model.SetCursorShape(CursorShape::Underline);
    EXPECT_EQ(Encode(), "\x1b[4 q");
    model.SetCursorShape(CursorShape::Original);
    EXPECT_EQ(Encode(), "\x1b[2 q");
    EXPECT_EQ(encoder.RestoreBytes(model), "\x1b[H\x1b[m\x1b[J\x1b[?25h\x1b[2 q\x1b[?7h");
    model.SetCursorShape(CursorShape::HalfBlock);
    Encode();
    EXPECT_EQ(encoder.RestoreBytes(model, true), "\x1b[m\x1b[J\x1b[2 q\x1b[?7h");
}

// A style named after the user's shape was given back: the shape is given back again.
TEST_F(Settled, StyleNamedLateIsSentAgain) {
    model.SetCursorShape(CursorShape::Underline);
    Encode();
    model.SetCursorShape(CursorShape::Original);
    EXPECT_EQ(Encode(), "\x1b[0 q");
    encoder.SetOriginalCursorStyle(2);
    EXPECT_EQ(encoder.RestoreBytes(model, true), "\x1b[m\x1b[J\x1b[2 q\x1b[?7h");
    EXPECT_EQ(Encode(), "\x1b[2 q");
    EXPECT_EQ(encoder.RestoreBytes(model, true), "\x1b[m\x1b[J\x1b[?7h");
}

// The cursor in light grey once per run, put back at the end; after the terminal was forgotten
// (a stop, a resize) it is set again with the repaint.
TEST(CellEncoder, CursorColourIsSetOnceAndPutBack) {
    Drawn terminal({.cursorColour = true});
    terminal.Write(3, 1, "x");
    terminal.model.SetCursor(4, 1);
    std::string more = terminal.Encode();
    EXPECT_EQ(more.find("\x1b]12"), std::string::npos) << more;
    EXPECT_EQ(terminal.encoder.RestoreBytes(terminal.model, true),
              "\x1b[m\x1b[J\x1b]112\x1b\\\x1b[?7h");
    terminal.encoder.Forget();
    std::string again = terminal.Encode();
    EXPECT_EQ(again.find("\x1b]12;#aaaaaa\x1b\\"), again.rfind("\x1b]12;#aaaaaa\x1b\\")) << again;
    EXPECT_NE(again.find("\x1b]12;#aaaaaa\x1b\\"), std::string::npos) << again;

    MemoryScreen model;
    CellEncoder encoder({.cursorColour = true});
    std::string first;
    encoder.Encode(model, first);
    EXPECT_EQ(first, "\x1b[?7l\x1b]12;#aaaaaa\x1b\\\x1b[0;37;40m\x1b[2J\x1b[r\x1b[?25h");
    CellEncoder plain({});
    plain.Encode(model, first);
    EXPECT_EQ(plain.RestoreBytes(model, true).find("\x1b]"), std::string::npos);
}

// At the end the screen below the run's text is erased in the terminal's own colours, from the
// cursor when nothing follows it, else from the row after the last one that holds text.
TEST(CellEncoder, EndHandsBackTheRowsBelowTheText) {
    struct Case {
        const char* what;
        int textRow, textColumn;  // one character written there
        int cursorRow, cursorColumn;
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"after the last line", 17, 1, 18, 1, "\x1b[18H\x1b[m\x1b[J"},
        {"after text on the cursor's row", 17, 5, 17, 9, "\x1b[17;9H\x1b[m\x1b[J"},
        {"inside a line", 17, 5, 17, 2, "\x1b[17;2H\x1b[m\x1b[18H\x1b[J\x1b[17;2H"},
        {"above a line", 17, 5, 16, 1, "\x1b[16H\x1b[m\x1b[18H\x1b[J\x1b[16H"},
        {"text on the bottom row", 25, 1, 3, 1, "\x1b[3H\x1b[m"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Drawn terminal;
        terminal.Write(c.textRow, c.textColumn, "x");
        terminal.model.SetCursor(c.cursorRow, c.cursorColumn);
        terminal.Encode();
        std::string bytes = terminal.encoder.RestoreBytes(terminal.model);
        EXPECT_EQ(bytes, std::string(c.expected) + "\x1b[?25h\x1b[?7h");
    }
    // Without colours the run's cells are in the terminal's colours already.
    Drawn plain({.colour = false});
    EXPECT_EQ(plain.encoder.RestoreBytes(plain.model, true), "\x1b[?7h");
}

// Text that moved sideways within a row is moved by the terminal where that is shorter than
// writing it again; the row's cells then still end as the grid has them.
TEST(CellEncoder, InsertAndDeleteWithinARowWhereShorter) {
    struct Case {
        const char* before;
        const char* after;
        int cursorColumn;  // the grid's cursor afterwards
        const char* expected;
    };
    constexpr Case kCases[] = {
        {"Joe Sysop", "Joe XSysop", 6, "\x1b[4C\x1b[@X"},                  // one inserted
        {"Joe Sysop", "Joe XYZSysop", 8, "\x1b[4C\x1b[3@XYZ"},             // a group
        {"Joe Sysop", "Joe ysop", 5, "\x1b[4C\x1b[P"},                     // one deleted
        {"Joe Sysop", "Jo Sysop", 3, "Jo\x1b[P"},                          // after a short gap
        {"Joe Sysop", "Joe p", 5, "\x1b[4Cp\x1b[K\x1b[D"},                 // too little moves
        {"Joe Sysop", "Joe XSysop12345", 6, "\x1b[4CXSysop12345\x1b[6G"},  // the tail changed
        {"Joe", "Jxoe", 3, "Jxoe\x1b[2D"},                                 // too short to move
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.after);
        Drawn terminal;
        terminal.Write(3, 1, c.before);
        terminal.model.SetCursor(3, 1);
        terminal.Encode();
        terminal.Write(3, 1, std::string(80, ' '));
        terminal.Write(3, 1, c.after);
        terminal.model.SetCursor(3, c.cursorColumn);
        EXPECT_EQ(terminal.Encode(), c.expected);
    }
}

// A wrapped line whose text moves on by one cell: each row is moved, the cell carried from the
// row above written in front.
TEST_F(Settled, InsertMovesEachRowOfAWrappedLine) {
    std::string text = "abcdefghij0123456789";
    Write(4, 71, text.substr(0, 10));
    Write(5, 1, text.substr(10));
    model.SetCursor(4, 71);
    Encode();
    text.insert(text.begin(), 'X');
    Write(4, 71, text.substr(0, 10));
    Write(5, 1, text.substr(10));
    model.SetCursor(4, 72);
    EXPECT_EQ(Encode(), "\x1b[@X\r\n\x1b[@j\x1b[4;72H");
}

TEST(CellEncoder, WithoutBackgroundEraseBlanksAreWritten) {
    MemoryScreen model(2, 6);
    model.PutCell(1, 1, Cell{'a', 0x1E});
    model.BlankRows(2, 2, 0x17);
    CellEncoder encoder({.backgroundErase = false});
    encoder.Resize(2, 6);
    std::string out;
    encoder.Encode(model, out);
    EXPECT_EQ(out,
              "\x1b[?7l\x1b[2J\x1b[r\x1b[0;93;44ma\x1b[40m     \r\n\x1b[44m      \x1b[H\x1b[?25h");
    out.clear();
    model.MarkShown();
    model.BlankRows(1, 1, 0x17);
    encoder.Encode(model, out);
    EXPECT_EQ(out, "      \r");
}

// Without colours a coloured background shows as reverse video and no colour sequence is sent;
// reverse-video blanks are written, since an erase never fills in reverse.
TEST(CellEncoder, WithoutColoursBackgroundsAreReverseVideo) {
    MemoryScreen model(2, 8);
    model.PutCell(1, 1, Cell{'a', 0x0C});
    model.PutCell(1, 2, Cell{'b', 0x8A});
    model.PutCell(2, 1, Cell{'1', 0x07});
    const std::string label = "Help   ";
    for (int i = 0; i < 7; ++i) {
        model.PutCell(2, 2 + i, Cell{static_cast<std::uint8_t>(label[i]), 0x70});
    }
    CellEncoder encoder({.colour = false});
    encoder.Resize(2, 8);
    std::string out;
    encoder.Encode(model, out);
    EXPECT_EQ(out,
              "\x1b[?7l\x1b[m\x1b[2J\x1b[ra\x1b[5mb\r\n\x1b[25m1\x1b[7mHelp   \x1b[H\x1b[?25h");
    EXPECT_EQ(encoder.RestoreBytes(model, true), "\x1b[m\x1b[?7h");
}

}  // namespace
