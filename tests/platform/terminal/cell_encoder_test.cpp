// The cell encoder: the bytes that bring a terminal from what it shows to the grid. Where the
// bytes are the contract (modes, colours, glyphs, cursor shapes, the hand-back at the end) they
// are checked byte for byte; where several encodings show the same screen, by the screen they
// produce on the strict terminal model and by a bound on their size.
#include "platform/terminal/cell_encoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal_traits.h"
#include "support/terminal_model.h"
#include "support/terminal_model_failure.h"

namespace {

// The grid's size and the terminal's; reported: whether the encoder is told the terminal's.
struct Sizes {
    int gridRows = 25;
    int gridColumns = 80;
    int terminalRows = 25;
    int terminalColumns = 80;
    bool reported = true;
};

// An encoder that has drawn the blank grid once, so that a test sees only the bytes of its own
// change, and a strict terminal model that plays every byte the encoder sends (but for the block
// cursors, whose numbers the model does not take). The terminal's cursor then stands at the
// grid's cursor. Each encode marks the grid shown, as the terminal's presenter does.
struct Drawn {
    explicit Drawn(CellEncoder::Options options = {}, Sizes sizes = {})
        : model(sizes.gridRows, sizes.gridColumns), encoder(options) {
        if (!options.blockCursors) {
            terminal.emplace(AddModelFailure, sizes.terminalRows, sizes.terminalColumns,
                             options.charset.IsUtf8(), options.linuxConsole,
                             options.backgroundErase, options.colour);
        }
        if (sizes.reported) {
            encoder.Resize(sizes.terminalRows, sizes.terminalColumns);
        } else {
            encoder.Resize(0, 0);
        }
        Encode();
    }

    std::string Encode() {
        std::string out;
        encoder.Encode(model, out);
        model.MarkShown();
        Play(out);
        return out;
    }
    // Scrolls the grid's rows top..bottom up by one, and the terminal with them where it can.
    std::string Scroll(int top, int bottom) {
        std::string out;
        model.ScrollUp(top, bottom, 0x07);
        encoder.ScrollUp(top, bottom, 0x07, out);
        Play(out);
        return out;
    }
    void Write(int row, int column, std::string_view text, std::uint8_t attribute = 0x07) {
        for (char c : text) {
            model.PutCell(row, column++, Cell{static_cast<std::uint8_t>(c), attribute});
        }
    }
    // The terminal shows the encoder's view of the grid: each cell's glyph and colours, and the
    // cursor's place, visibility and shape. Where it does not, the model fails the test naming what
    // differs.
    void CheckShown() {
        terminal.value().Compare(model, encoder.RowShift(), encoder.ColumnShift());
    }

    MemoryScreen model;
    CellEncoder encoder;
    std::optional<TerminalModel> terminal;

private:
    void Play(const std::string& bytes) {
        if (terminal) {
            terminal->Play(bytes);
        }
    }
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

// The first input cursor on the blank grid's first row: the field there, its 80 blanks, is
// written once, with CR back to the cursor.
const std::string kFirstRowField = std::string(80, ' ') + "\r";

// The SGR sequences (CSI ... m) among the bytes.
int SgrCount(std::string_view bytes) {
    int count = 0;
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 2)) {
        std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        count += end != std::string_view::npos && bytes[end] == 'm' ? 1 : 0;
    }
    return count;
}

TEST(CellEncoder, FirstFlushTurnsAutowrapOffClearsAndResetsTheMargins) {
    MemoryScreen model;
    CellEncoder encoder({});
    std::string out;
    encoder.Encode(model, out);
    EXPECT_EQ(out, "\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[r\x1b[?25h");
}

// A change costs its cells, the colour that differs and the shortest way to them that the encoder
// has: CUP, CHA, CUF, CUB, CR with line feeds, or unchanged cells written again where that is
// shorter than any move.
TEST(CellEncoder, ChangesCostTheirCellsAndTheShortestMove) {
    struct Case {
        const char* what;
        int cursorRow, cursorColumn;  // where the terminal's cursor stands before
        int row, column;
        const char* text;
        std::uint8_t attribute;
        int newRow, newColumn;  // the grid's cursor afterwards
        std::size_t bound;
    };
    constexpr Case kCases[] = {
        {"typed at the end of a line", 3, 10, 3, 10, "x", 0x07, 3, 11, 1},
        {"in another colour", 3, 10, 3, 10, "x", 0x0C, 3, 11, 5 + 1},   // CSI 91 m
        {"further on the row", 3, 10, 3, 20, "y", 0x07, 3, 21, 5 + 1},  // CSI 10 C, CSI 20 G
        {"back on the row", 3, 30, 3, 5, "y", 0x07, 3, 6, 4 + 1},       // CSI 5 G
        {"another row", 3, 10, 7, 1, "z", 0x07, 7, 2, 4 + 1},           // CSI 7 H
        {"the next row's start", 3, 10, 4, 1, "z", 0x07, 4, 2, 2 + 1},  // CR LF
        {"a little further", 3, 10, 4, 2, "z", 0x07, 4, 3, 6 + 1},      // CR LF CSI C, CSI 4;2 H
        {"further on the next row", 10, 10, 11, 50, "z", 0x07, 11, 51, 7 + 1},  // CR LF CSI 49 C
        {"the row's start", 3, 10, 3, 1, "z", 0x07, 3, 2, 1 + 1},               // CR
        {"home", 3, 10, 1, 1, "z", 0x07, 1, 2, 3 + 1},                          // CSI H
        {"anywhere", 3, 10, 9, 33, "z", 0x07, 9, 34, 7 + 1},                    // CSI 9;33 H
        {"over a blank", 3, 10, 3, 10, "a b", 0x07, 3, 13, 3},                  // the blank again
        {"over ten blanks", 3, 10, 3, 10, "a          b", 0x07, 3, 22, 2 + 5},  // CSI 10 C
        {"the cursor on the cell", 3, 10, 3, 10, "x", 0x07, 3, 10, 1 + 3},      // CSI D
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Drawn terminal;
        terminal.model.SetCursor(c.cursorRow, c.cursorColumn);
        terminal.Encode();
        terminal.Write(c.row, c.column, c.text, c.attribute);
        terminal.model.SetCursor(c.newRow, c.newColumn);
        std::string out = terminal.Encode();
        terminal.CheckShown();
        EXPECT_LE(out.size(), c.bound) << ::testing::PrintToString(out);
    }
}

// Writing unchanged cells again pays only in the colours the terminal has: a cell in another
// colour is moved over.
TEST_F(Settled, CellInAnotherColourIsMovedOver) {
    Write(3, 1, "-Q-");
    Write(3, 2, "Q", 0x0C);
    model.SetCursor(3, 1);
    Encode();
    Write(3, 1, "a");
    Write(3, 3, "b");
    model.SetCursor(3, 4);
    std::string out = Encode();
    CheckShown();
    EXPECT_LE(out.size(), 1U + 3 + 1) << ::testing::PrintToString(out);  // a, CSI C, b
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
    std::string out = Encode();
    CheckShown();
    EXPECT_EQ(SgrCount(out), 1) << ::testing::PrintToString(out);
    Write(5, 1, "e", 0x0C);  // the terminal still has the colour
    out = Encode();
    CheckShown();
    EXPECT_EQ(SgrCount(out), 0) << ::testing::PrintToString(out);
    Write(3, 1, "cd", 0x09);  // one change for two rows
    Write(6, 1, "f", 0x09);
    model.SetCursor(6, 2);
    out = Encode();
    CheckShown();
    EXPECT_EQ(SgrCount(out), 1) << ::testing::PrintToString(out);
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

// Puts the grid's cursor at row, column and checks the view of the grid that the terminal shows:
// its row r, column c show the grid's row r + rowShift, column c + columnShift.
void CheckView(Drawn& terminal, int row, int column, int rowShift, int columnShift) {
    SCOPED_TRACE(::testing::Message() << "cursor " << row << ',' << column);
    terminal.model.SetCursor(row, column);
    terminal.Encode();
    EXPECT_EQ(terminal.encoder.RowShift(), rowShift);
    EXPECT_EQ(terminal.encoder.ColumnShift(), columnShift);
    terminal.CheckShown();
}

TEST(CellEncoder, SmallerTerminalShowsTheTopLeftPart) {
    Drawn terminal({}, Sizes{.terminalRows = 24, .terminalColumns = 40});
    terminal.Write(1, 40, "A");
    terminal.Write(1, 41, "B");
    terminal.Write(25, 1, "C");
    CheckView(terminal, 24, 40, 0, 0);
}

// The view of a smaller window follows the cursor: sideways, to where the cursor stands in the
// middle of the window, once the cursor leaves it, back to the left edge when the cursor fits there
// again, and down below its last row.
TEST(CellEncoder, ViewOfASmallerTerminalFollowsTheCursor) {
    struct Case {
        int row, column;  // the grid's cursor
        int rowShift, columnShift;
    };
    constexpr Case kCases[] = {
        {1, 1, 0, 0},  // columns 1..4
        {1, 5, 0, 3},  // columns 4..7
        {1, 7, 0, 3},  // still inside: the view stays
        {1, 8, 0, 6},  // as far as the grid goes
        {1, 3, 0, 0},  // fits at the left edge again
        {3, 2, 1, 0},  // rows 2..3
    };
    Drawn terminal(
        {}, Sizes{.gridRows = 3, .gridColumns = 10, .terminalRows = 2, .terminalColumns = 4});
    terminal.Write(1, 1, "ABCDEFGHIJ");
    terminal.Write(3, 1, "xyz");
    for (const auto& c : kCases) {
        CheckView(terminal, c.row, c.column, c.rowShift, c.columnShift);
    }
}

TEST(CellEncoder, UnknownSizeIsTwentyFiveByEighty) {
    Drawn terminal({}, Sizes{.gridRows = 30, .gridColumns = 100, .reported = false});
    terminal.Write(25, 80, "Z");
    CheckView(terminal, 25, 80, 0, 0);
    // One past the terminal's last row and column: the view moves, sideways as far as the grid
    // goes.
    CheckView(terminal, 26, 81, 1, 20);
}

// Autowrap is off (first flush); after the last column the terminal's cursor may stand on it or
// wait to wrap, so only an absolute move can follow.
TEST_F(Settled, LastColumnIsFollowedByAnAbsoluteColumn) {
    Write(25, 79, "XY");
    model.SetCursor(25, 80);
    std::string out = Encode();
    CheckShown();
    std::string after = out.substr(out.find("XY") + 2);
    EXPECT_TRUE(after == "\x1b[80G" || after == "\x1b[25;80H") << ::testing::PrintToString(out);
}

// A blank end of row costs the erase, its background and the moves there and back, not its cells.
TEST_F(Settled, BlankEndOfRowIsErased) {
    Write(3, 1, "hello world");
    model.SetCursor(3, 1);
    Encode();
    model.BlankRows(3, 3, 0x07);
    std::string out = Encode();
    CheckShown();
    EXPECT_LE(out.size(), 3U) << ::testing::PrintToString(out);  // CSI K
    Write(4, 1, "hello world");
    model.SetCursor(4, 12);
    Encode();
    Write(4, 6, std::string(75, ' '), 0x10);
    out = Encode();
    CheckShown();
    // CSI 6 D, CSI 44 m, CSI K, CSI 6 C
    EXPECT_LE(out.size(), 4U + 5 + 3 + 4) << ::testing::PrintToString(out);
}

// The terminal scrolls itself: a line feed on the bottom of margins set once, around the rows the
// grid scrolls, and reset for a scroll of the whole screen; the new row costs only its changes.
TEST_F(Settled, ScrollSetsTheMarginsOnceAndFeedsALineAtTheBottom) {
    constexpr std::string_view kOutputWindow = "\x1b[1;24r";
    Write(1, 1, "a");
    Write(2, 1, "b");
    model.SetCursor(3, 1);
    Encode();
    std::string out = Scroll(1, 24);
    model.SetCursor(2, 1);
    out += Encode();
    CheckShown();
    EXPECT_NE(out.find(kOutputWindow), std::string::npos) << ::testing::PrintToString(out);
    EXPECT_LE(out.size(), kOutputWindow.size() + 5 + 1 + 4)  // CSI 24 H, LF, CSI 2 H
        << ::testing::PrintToString(out);
    out = Scroll(1, 24);
    model.SetCursor(24, 1);
    out += Encode();
    CheckShown();
    EXPECT_LE(out.size(), 5U + 1) << ::testing::PrintToString(out);  // CSI 24 H, LF
    out = Scroll(1, 24);  // the cursor on the bottom margin: a line feed alone
    out += Encode();
    CheckShown();
    EXPECT_EQ(out, "\n");
    // The whole screen scrolls with the margins reset; they are put back at the end.
    out = Scroll(1, 25);
    out += Encode();
    CheckShown();
    EXPECT_NE(out.find("\x1b[r"), std::string::npos) << ::testing::PrintToString(out);
    EXPECT_LE(out.size(), 3U + 5 + 1 + 5)  // CSI r, CSI 25 H, LF, CSI 24 H
        << ::testing::PrintToString(out);
    out = Scroll(1, 24);
    out += Encode();
    CheckShown();
    EXPECT_NE(out.find(kOutputWindow), std::string::npos) << ::testing::PrintToString(out);
    EXPECT_LE(out.size(), kOutputWindow.size() + 5 + 1)  // CSI 24 H, LF
        << ::testing::PrintToString(out);
    EXPECT_EQ(encoder.RestoreBytes(model, true), "\x1b[r\x1b[24H\x1b[m\x1b[J\x1b[?7h");
}

// A scroll of more rows than the terminal has scrolls the terminal's rows, within its margins.
TEST(CellEncoder, ScrollIsClippedToTheTerminal) {
    Drawn terminal({}, Sizes{.terminalRows = 20});
    terminal.Write(21, 1, "t");
    std::string out = terminal.Scroll(1, 24);
    out += terminal.Encode();
    terminal.CheckShown();
    // CSI 20 H, LF, the glyph, CSI H
    EXPECT_LE(out.size(), 5U + 1 + 1 + 3) << ::testing::PrintToString(out);
}

// A screen the encoder no longer knows is not scrolled but cleared and painted whole, with the
// first flush's modes: what the terminal showed before plays no part in it.
TEST_F(Settled, ForgottenScreenIsRepaintedNotScrolled) {
    Write(2, 1, "b");
    Write(25, 1, "x");
    Encode();
    encoder.Forget();
    EXPECT_EQ(Scroll(1, 24), "");
    std::string out = Encode();
    EXPECT_TRUE(out.starts_with("\x1b[?7l\x1b[0;37;40m\x1b[2J\x1b[r"))
        << ::testing::PrintToString(out);
    TerminalModel unknown(AddModelFailure, 25, 80, true, false);
    unknown.Play(out);
    unknown.Compare(model);
}

TEST_F(Settled, CursorVisibilityAndShape) {
    struct Case {
        bool visible;
        CursorShape shape;
        std::string expected;
    };
    const Case kCases[] = {
        {true, CursorShape::Original, ""},
        {false, CursorShape::Original, "\x1b[?25l"},
        {true, CursorShape::Underline, kFirstRowField + "\x1b[?25h\x1b[4 q"},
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

// Where an underline cursor would not show, overwrite mode has a steady block and insert mode a
// blinking one; the user's own shape is given back as elsewhere.
TEST(CellEncoder, BlockCursorsStandForTheUnderlineAndTheBlock) {
    Drawn terminal({.blockCursors = true});
    terminal.model.SetCursorShape(CursorShape::Underline);
    EXPECT_EQ(terminal.Encode(), kFirstRowField + "\x1b[2 q");
    terminal.model.SetCursorShape(CursorShape::HalfBlock);
    EXPECT_EQ(terminal.Encode(), "\x1b[1 q");
    EXPECT_EQ(terminal.encoder.RestoreBytes(terminal.model, true), "\x1b[m\x1b[J\x1b[0 q\x1b[?7h");
    terminal.model.SetCursorShape(CursorShape::Original);
    EXPECT_EQ(terminal.Encode(), "\x1b[0 q");
}

// The shape handed back, by the terminal's name and what it answered to the style query: its
// answer, but 1 as 0 (kitty answers 1 for no style set, whatever its configuration says, and 0
// gives that configuration back; xterm takes both as a blinking block); without an answer, 0,
// which most terminals take as their configured shape, but rxvt-unicode's steady block, its
// default, where its 0 would blink.
TEST(CellEncoder, ShapeHandedBackByTerminalAndAnswer) {
    struct Case {
        const char* term;
        std::optional<int> answer;
        const char* handedBack;
    };
    constexpr Case kCases[] = {
        {"xterm-256color", std::nullopt, "\x1b[0 q"},
        {"xterm-256color", 0, "\x1b[0 q"},
        {"xterm-256color", 1, "\x1b[0 q"},
        {"xterm-256color", 2, "\x1b[2 q"},
        {"xterm-256color", 6, "\x1b[6 q"},
        {"xterm-kitty", 1, "\x1b[0 q"},
        {"xterm-kitty", 6, "\x1b[6 q"},
        {"st-256color", std::nullopt, "\x1b[0 q"},
        {"rxvt-unicode-256color", std::nullopt, "\x1b[2 q"},
        {"rxvt-unicode", std::nullopt, "\x1b[2 q"},
        {"rxvt-unicode-256color", 0, "\x1b[0 q"},
        {"rxvt-unicode-256color", 1, "\x1b[0 q"},
        {"rxvt-unicode-256color", 2, "\x1b[2 q"},
        {"rxvt-unicode-256color", 6, "\x1b[6 q"},
        {"mlterm", std::nullopt, "\x1b[0 q"},
        {"linux", std::nullopt, "\x1b[?0c"},
        {"linux", 2, "\x1b[?0c"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.term) + " " + (c.answer ? std::to_string(*c.answer) : "none"));
        CellEncoder::Options options{.linuxConsole = IsLinuxConsole(c.term),
                                     .defaultCursorStyle = DefaultCursorStyle(c.term)};
        Drawn terminal(options);
        if (c.answer) {
            terminal.encoder.SetOriginalCursorStyle(*c.answer);
        }
        terminal.model.SetCursorShape(CursorShape::Underline);
        terminal.Encode();
        std::string restore = terminal.encoder.RestoreBytes(terminal.model, true);
        EXPECT_EQ(restore, std::string("\x1b[m\x1b[J") + c.handedBack + "\x1b[?7h");
        // In the run the user's shape is the same one.
        terminal.model.SetCursorShape(CursorShape::Original);
        EXPECT_EQ(terminal.Encode(), c.handedBack);
    }
}

TEST_F(LinuxConsole, CursorShapeUsesTheConsolesOwnSequences) {
    model.SetCursorShape(CursorShape::Underline);
    EXPECT_EQ(Encode(), kFirstRowField + "\x1b[?2c");
    model.SetCursorShape(CursorShape::HalfBlock);
    EXPECT_EQ(Encode(), "\x1b[?4c");
    model.SetCursorShape(CursorShape::Original);
    EXPECT_EQ(Encode(), "\x1b[?0c");
}

TEST_F(Settled, CursorIsHiddenBeforeTheChangesAreDrawn) {
    model.SetCursorVisible(false);
    Write(5, 5, "x");
    std::string out = Encode();
    CheckShown();
    EXPECT_TRUE(out.starts_with("\x1b[?25l")) << ::testing::PrintToString(out);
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
    EXPECT_EQ(Encode(), kFirstRowField + "\x1b[4 q");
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
    terminal.CheckShown();
    EXPECT_EQ(more.find("\x1b]12"), std::string::npos) << more;
    EXPECT_EQ(terminal.encoder.RestoreBytes(terminal.model, true),
              "\x1b[m\x1b[J\x1b]112\a\x1b[?7h");
    terminal.encoder.Forget();
    std::string again = terminal.Encode();
    terminal.CheckShown();
    EXPECT_EQ(again.find("\x1b]12;#aaaaaa\a"), again.rfind("\x1b]12;#aaaaaa\a")) << again;
    EXPECT_NE(again.find("\x1b]12;#aaaaaa\a"), std::string::npos) << again;

    MemoryScreen model;
    CellEncoder encoder({.cursorColour = true});
    std::string first;
    encoder.Encode(model, first);
    EXPECT_EQ(first, "\x1b[?7l\x1b]12;#aaaaaa\a\x1b[0;37;40m\x1b[2J\x1b[r\x1b[?25h");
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

// The end's erase below the text: the bytes between the colours' reset and the cursor shown.
std::string EraseOf(const std::string& restore) {
    std::size_t from = restore.find("\x1b[m") + 3;
    return restore.substr(from, restore.find("\x1b[?25h") - from);
}

// Where the shown text ends follows every way rows change: written, blanked, scrolled up, and
// written again; and in a smaller terminal, the view moving down and back.
TEST(CellEncoder, EndFindsTheLastTextAfterRowsChange) {
    struct Step {
        const char* what;
        void (*change)(Drawn&);
        const char* erase;
        bool drawn = true;  // encoded before the end's bytes are asked for
    };
    const Step kSteps[] = {
        {"text on rows 3 and 10", [](Drawn& d) { d.Write(3, 1, "abc"), d.Write(10, 70, "z"); },
         "\x1b[11H\x1b[J\x1b[5H"},
        {"row 10 blanked", [](Drawn& d) { d.model.BlankRows(10, 10, 0x07); }, "\x1b[J"},
        {"row 3's text blanked but one", [](Drawn& d) { d.Write(3, 1, "  c"); }, "\x1b[J"},
        {"scrolled up twice", [](Drawn& d) { d.Scroll(1, 24), d.Scroll(1, 24); }, "\x1b[J"},
        {"written below the cursor", [](Drawn& d) { d.Write(24, 2, "x"); },
         "\x1b[25H\x1b[J\x1b[5H"},
        {"scrolled up with it, not drawn yet", [](Drawn& d) { d.Scroll(1, 24); },
         "\x1b[24H\x1b[J\x1b[5H", false},
        {"the whole screen scrolled", [](Drawn& d) { d.Scroll(1, 25); }, "\x1b[23H\x1b[J\x1b[5H"},
        {"all blanked", [](Drawn& d) { d.model.BlankRows(1, 25, 0x07); }, "\x1b[J"},
        {"the last row written", [](Drawn& d) { d.Write(25, 80, "e"); }, ""},
        {"the row after the cursor's",
         [](Drawn& d) { d.model.BlankRows(25, 25, 0x07), d.Write(6, 1, "f"); },
         "\x1b[7H\x1b[J\x1b[5H"},
    };
    Drawn terminal;
    terminal.model.SetCursor(5, 1);
    for (const auto& step : kSteps) {
        SCOPED_TRACE(step.what);
        step.change(terminal);
        if (step.drawn) {
            terminal.Encode();
            terminal.CheckShown();
        }
        EXPECT_EQ(EraseOf(terminal.encoder.RestoreBytes(terminal.model)), step.erase);
    }

    struct Move {
        int row;  // the grid's cursor, in column 1
        const char* erase;
    };
    constexpr Move kMoves[] = {
        {5, "\x1b[11H\x1b[J\x1b[5H"},  // the view from row 1: the text on rows 10 and 21
        {21, ""},                      // from row 2: the cursor on the last row, before text
        {24, "\x1b[J"},                // from row 5: the cursor below the text
        {5, "\x1b[11H\x1b[J\x1b[5H"},
    };
    Drawn small({}, Sizes{.terminalRows = 20});
    small.Write(10, 1, "abc");
    small.Write(21, 1, "abc");
    for (const auto& move : kMoves) {
        SCOPED_TRACE(move.row);
        small.model.SetCursor(move.row, 1);
        small.Encode();
        small.CheckShown();
        EXPECT_EQ(EraseOf(small.encoder.RestoreBytes(small.model)), move.erase);
    }
}

// Text that moved sideways within a row is moved by the terminal where that is shorter than
// writing it again; the row's cells then still end as the grid has them. Where too little moves,
// the row costs no more than its changed cells written again.
TEST(CellEncoder, InsertAndDeleteWithinARowWhereShorter) {
    struct Case {
        const char* before;
        const char* after;
        int cursorColumn;  // the grid's cursor afterwards
        std::size_t bound;
    };
    constexpr Case kCases[] = {
        {"Joe Sysop, Fidonet", "Joe XSysop, Fidonet", 6, 4 + 3 + 1},    // CSI 4 C, CSI @, X
        {"Joe Sysop, Fidonet", "Joe XYZSysop, Fidonet", 8, 4 + 4 + 3},  // a group: CSI 3 @
        {"Joe Sysop, Fidonet", "Joe ysop, Fidonet", 5, 4 + 3},          // CSI 4 C, CSI P
        {"Joe Sysop, Fidonet", "Jo Sysop, Fidonet", 3, 2 + 3},          // Jo again, CSI P
        // Too little moves: CSI 4 C, p, CSI K, CSI D.
        {"Joe Sysop, Fidonet", "Joe p", 5, 4 + 1 + 3 + 3},
        // The tail changed too: CSI 4 C, XSysop12345, CSI 6 G.
        {"Joe Sysop", "Joe XSysop12345", 6, 4 + 11 + 4},
        // Too short to move: Jxoe, CSI 2 D.
        {"Joe", "Jxoe", 3, 4 + 4},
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
        std::string out = terminal.Encode();
        terminal.CheckShown();
        EXPECT_LE(out.size(), c.bound) << ::testing::PrintToString(out);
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
    std::string out = Encode();
    CheckShown();
    // CSI @, X, CR LF, CSI @, j, CSI 4;72 H
    EXPECT_LE(out.size(), 3U + 1 + 2 + 3 + 1 + 7) << ::testing::PrintToString(out);
}

// Where erased cells do not take the current background, every blank is written in its colours.
TEST(CellEncoder, WithoutBackgroundEraseBlanksAreWritten) {
    Drawn terminal({.backgroundErase = false},
                   Sizes{.gridRows = 2, .gridColumns = 6, .terminalRows = 2, .terminalColumns = 6});
    terminal.CheckShown();
    terminal.Write(1, 1, "a", 0x1E);
    terminal.model.BlankRows(2, 2, 0x17);
    terminal.Encode();
    terminal.CheckShown();
    terminal.model.BlankRows(1, 1, 0x17);
    terminal.Encode();
    terminal.CheckShown();
}

// Under the input cursor and on to its row's end (the input field) blanks are written, never
// erased: a terminal that draws its cursor in the text colour of the cell under it would draw it in
// its own on an erased cell, black on the PC's black on a light theme. They keep the colour the
// terminal has, the question's, where a cursor in it shows on them, else take their own. The model
// checks each field cell's foreground. The field costs its blanks once; typing then costs the
// typed cells. The steps of three answers, on a terminal that erases in the current background and
// on one that does not.
TEST(CellEncoder, InputFieldIsWrittenNotErased) {
    struct Step {
        const char* what;
        int row, column;
        const char* text;
        std::uint8_t attribute;
        int cursorColumn;
        std::size_t bound;
    };
    constexpr Step kSteps[] = {
        // CSI 4 H, CSI 94 m, the question, the field's 74 blanks, CSI 7 G
        {"the question, the cursor after it", 4, 1, "Name? ", 0x09, 7, 4 + 5 + 6 + 74 + 4},
        {"typed", 4, 7, "Joe", 0x09, 10, 3},
        {"the last one deleted", 4, 9, " ", 0x09, 9, 3 + 1 + 3},  // CSI D, the blank, CSI D
        {"all deleted", 4, 7, "  ", 0x09, 7, 4 + 2 + 4},          // CSI 2 D, two blanks, CSI 7 G
        {"the next question", 6, 1, "Addr? ", 0x09, 7, 4 + 6 + 74 + 4},
        {"typed there", 6, 7, "1:2/3", 0x09, 12, 5},
        // CR LF LF, CSI 30;46 m, the question, CSI 37;40 m, 75 blanks, CSI 6 G
        {"a question in black", 8, 1, "Key? ", 0x30, 6, 3 + 8 + 5 + 8 + 75 + 4},
    };
    for (bool backgroundErase : {true, false}) {
        Drawn terminal({.backgroundErase = backgroundErase});
        terminal.model.SetCursorShape(CursorShape::Underline);
        terminal.Encode();
        for (const auto& step : kSteps) {
            SCOPED_TRACE(std::string(step.what) + (backgroundErase ? "" : ", no bce"));
            terminal.Write(step.row, step.column, step.text, step.attribute);
            terminal.model.SetCursor(step.row, step.cursorColumn);
            std::string out = terminal.Encode();
            terminal.CheckShown();
            EXPECT_EQ(out.find("\x1b[K"), std::string::npos) << ::testing::PrintToString(out);
            EXPECT_LE(out.size(), step.bound) << ::testing::PrintToString(out);
        }
    }
    // Without colours every cell shows the terminal's own: the field is left to the clear.
    Drawn plain({.colour = false});
    plain.model.SetCursorShape(CursorShape::Underline);
    plain.Encode();
    plain.Write(4, 1, "Name? ", 0x09);
    plain.model.SetCursor(4, 7);
    std::string out = plain.Encode();
    plain.CheckShown();
    EXPECT_LE(out.size(), 4U + 6) << ::testing::PrintToString(out);  // CSI 4 H, the question
}

// Without colours a coloured background shows as reverse video and no colour sequence is sent;
// reverse-video blanks are written, since an erase never fills in reverse.
TEST(CellEncoder, WithoutColoursBackgroundsAreReverseVideo) {
    Drawn terminal({.colour = false},
                   Sizes{.gridRows = 2, .gridColumns = 8, .terminalRows = 2, .terminalColumns = 8});
    terminal.Write(1, 1, "a", 0x0C);
    terminal.Write(1, 2, "b", 0x8A);
    terminal.Write(2, 1, "1");
    terminal.Write(2, 2, "Help   ", 0x70);
    terminal.Encode();
    terminal.CheckShown();
    EXPECT_EQ(terminal.encoder.RestoreBytes(terminal.model, true), "\x1b[m\x1b[?7h");
}

}  // namespace
