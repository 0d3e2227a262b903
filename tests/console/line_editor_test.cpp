// The line editor on a fake terminal: key scripts against the line, the cursor, the insert flag,
// the rows shown and the bells.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string_view>

#include "console/screen_output.h"
#include "fakes/fake_terminal.h"

namespace {

// Drives a LineEditor on a fake terminal with scripted keys and checks both what the editor holds
// and what the screen shows. Edit queues the keys, lets the editor run until it waits with none
// left, stores a snapshot in atWait, and then presses Enter so that the editor returns. Tests
// therefore compare two moments: atWait for the state during editing, and the returned line,
// screen and bell count for the state afterwards. Tests that loop over cases on the shared
// terminal call StartPrompt before each one, because screen contents and bells would otherwise
// carry over.
struct LineEditorTest : ::testing::Test {
    LineEditorTest() {
        terminal.Start();
        StartPrompt();
    }
    Console& console() { return terminal.console; }
    PresentedScreen& screen() { return terminal.screen; }
    const MemoryScreen& grid() const { return terminal.screen.Grid(); }

    // Leaves "? " in columns 1 and 2 of row 1, so the edited text starts at column 3. The bell
    // count restarts here, but the count of presents keeps running, so a test that needs it must
    // take its own starting value.
    void StartPrompt() {
        ClearScreen(console());
        PrintText(console(), "? ", Ending::SameLine);
        terminal.presenter.bells = 0;
    }

    // What the operator has before them at the first wait for a key.
    struct AtWait {
        Text line;
        // An offset into the line counted from 0, whereas row and column below are screen
        // positions counted from 1.
        std::size_t cursor = 0;
        bool insert = false;
        int row = 0;
        int column = 0;
        bool visible = false;
        CursorShape shape = CursorShape::Original;
        int flushes = 0;
    };

    // Runs the editor on the keys typed ahead, then on those typed later one at a time; at the
    // first wait with no key left it records what is shown and ends the line with Enter.
    Text Edit(std::string_view typedAhead, std::string_view typedLater = "") {
        // A new editor for each call, so the insert flag starts off and nothing of an earlier line
        // remains.
        LineEditor editor(console());
        terminal.keyboard.Press(typedAhead);
        terminal.keyboard.PressLater(typedLater);
        // The callback holds the local editor by reference, so it is valid only while this call
        // runs; the next Edit replaces it before any key is read.
        terminal.keyboard.onEmpty = [&](FakeKeyboard& keyboard) {
            // The snapshot must precede the Enter below, since ending the line hides the cursor.
            // The values are matched to the fields of AtWait by position, so a new field has to be
            // added in the same place in both.
            atWait = {editor.Line(),         editor.Cursor(),
                      editor.InsertOn(),     grid().CursorRow(),
                      grid().CursorColumn(), grid().CursorVisible(),
                      grid().Shape(),        terminal.presenter.presents};
            keyboard.Press("{Enter}");
        };
        return editor.Edit();
    }

    FakeTerminal terminal;
    AtWait atWait;
};

TEST_F(LineEditorTest, KeysEditTheLine) {
    struct Case {
        std::string_view keys;
        std::string_view line;
        std::size_t cursor;
        bool insert;
        int bells;
    };
    // Without insert, a character replaces the one at the cursor: in "abc{Left}{Left}X" the cursor
    // goes from 3 to 1 and X replaces b, giving "aXc". With {Ins} the b moves right, giving
    // "aXbc". Cursor movements switch insert off again. {BS} at the start deletes the character at
    // the cursor, {Right} at the end adds a blank, and {Tab} goes to the next multiple of 8, so
    // from 3 to 8 and from 8 to 16.
    constexpr Case kCases[] = {
        {"abc", "abc", 3, false, 0},
        {"abc{Left}{Left}X", "aXc", 2, false, 0},
        {"abc{Left}{Left}{Ins}X", "aXbc", 2, true, 0},
        {"abc{Home}X", "Xbc", 1, false, 0},
        {"abc{Home}{Ins}X", "Xabc", 1, true, 0},
        {"abc{Home}{^R}X", "Xabc", 1, true, 0},
        {"abc{Home}{Ins}{Ins}X", "Xbc", 1, false, 0},
        {"abcdef{Home}{Right}{Ins}XY", "aXYbcdef", 3, true, 0},
        {"{Ins}ab{Left}", "ab", 1, false, 0},
        {"{Ins}ab{Home}", "ab", 0, false, 0},
        {"{Ins}ab{^K}{^N}", "ab", 2, false, 0},
        {"{Ins}ab{End}", "ab", 2, false, 0},
        {"abc{BS}", "ab", 2, false, 0},
        {"abc{Left}{BS}", "ac", 1, false, 0},
        {"abc{Home}{BS}", "bc", 0, false, 0},
        {"{BS}", "", 0, false, 0},
        {"abc{Left}{Del}", "ab", 2, false, 0},
        {"abc{Del}", "abc", 3, false, 0},
        {"abc{Right}", "abc ", 4, false, 0},
        {"{Ins}abc{Right}", "abc ", 4, false, 0},
        {"abc{Home}{Right}{^\\}", "abc", 2, false, 0},
        {"abc{^]}", "abc", 2, false, 0},
        {"{Home}{Left}", "", 0, false, 0},
        {"abc{Tab}", "abc     ", 8, false, 0},
        {"abcdefgh{Tab}", "abcdefgh        ", 16, false, 0},
        {"{Tab}", "        ", 8, false, 0},
        {"ab{Home}{Ins}{Tab}", "        ab", 8, true, 0},
        {"abc def{CtrlLeft}", "abc def", 4, false, 0},
        {"abc def{Left}{CtrlLeft}", "abc def", 4, false, 0},
        {"abc def{CtrlLeft}{^B}", "abc def", 0, false, 0},
        {"abc, def {CtrlLeft}", "abc, def ", 5, false, 0},
        {"  abc{CtrlLeft}{CtrlLeft}", "  abc", 0, false, 0},
        {"abc, def{Home}{CtrlRight}", "abc, def", 5, false, 0},
        {"abc, def{Home}{^F}{^F}", "abc, def", 8, false, 0},
        {"a-b{Home}{Right}{CtrlRight}", "a-b", 2, false, 0},
        {"abc def{Home}{CtrlRight}{CtrlEnd}", "abc ", 4, false, 0},
        {"{Ins}abc{Left}{^E}", "ab", 2, false, 0},
        {"{Ins}abc{Esc}", "", 0, false, 0},
        {"abc{^U}x", "x", 1, false, 0},
        {"{Ins}ab{^J}", "ab", 2, false, 0},
        {"{Ins}ab{F1}{F12}{F2}", "ab", 2, true, 0},
        {"a{^A}{^D}{^Q}{^V}{^Y}-", "a\x01\x04\x11\x16\x19-", 7, false, 0},
        // The end-of-file mark is never typed, in either mode, in a group or alone.
        {"a{^Z}b", "ab", 2, false, 1},
        {"ab{Home}{^Z}", "ab", 0, false, 1},
        {"ab{Home}{Ins}{^Z}", "ab", 0, true, 1},
        {"ab{^G}{^L}{^^}{^_}", "ab", 2, false, 4},
        {"{Ins}ab{Up}{Down}{AltQ}{CtrlPgUp}{ShiftTab}{AltF12}", "ab", 2, true, 6},
        {"ab{x01}{CtrlUp}{x45}", "ab", 2, false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.keys);
        StartPrompt();
        // Presents accumulate over the cases, so only growth from this value shows that this edit
        // brought its output to the screen before waiting.
        int flushesBefore = terminal.presenter.presents;
        Text line = Edit(c.keys);
        EXPECT_EQ(atWait.line, c.line);
        EXPECT_EQ(atWait.cursor, c.cursor);
        EXPECT_EQ(atWait.insert, c.insert);
        EXPECT_EQ(terminal.presenter.bells, c.bells);
        EXPECT_EQ(line, c.line);
        Text shown = "? " + Text(c.line);
        // The expected row is cut after its last nonblank character because RowText gives no
        // trailing blanks: "abc{Tab}" is compared as "? abc". The question mark guarantees that a
        // nonblank is found even for an empty line.
        EXPECT_EQ(RowText(screen(), 1), shown.substr(0, shown.find_last_not_of(' ') + 1));
        EXPECT_EQ(atWait.row, 1);
        // The prompt takes two columns, so cursor 2 stands at column 5.
        EXPECT_EQ(atWait.column, 3 + static_cast<int>(c.cursor));
        EXPECT_TRUE(atWait.visible);
        EXPECT_EQ(atWait.shape, c.insert ? CursorShape::HalfBlock : CursorShape::Underline);
        EXPECT_GT(atWait.flushes, flushesBefore);
        EXPECT_FALSE(grid().CursorVisible());
        EXPECT_FALSE(terminal.console.state.softKeyLineShown);
    }
}

// A refused group rings once and does not stop the groups after it. Of 300 characters, 15 groups
// make 240, the next three would each make 256 and ring, and the last 12 fit, giving 252.
TEST_F(LineEditorTest, TypedAheadGroupThatPassesTheLimitIsRefusedWhole) {
    struct Case {
        std::size_t typed;
        std::size_t length;
        int bells;
    };
    // Groups of 16: the 16th group of a 256-character burst would make 256 and is refused.
    constexpr Case kCases[] = {{255, 255, 0}, {256, 240, 1}, {260, 244, 1}, {300, 252, 3}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        StartPrompt();
        EXPECT_EQ(Edit(Text(c.typed, 'x')), Text(c.length, 'x'));
        EXPECT_EQ(terminal.presenter.bells, c.bells);
    }
}

// A key the program does not know (Alt-Home, 97h) is dropped as it is read, so the characters on
// both sides of it form one group: here one of 16 that would pass the limit and is refused whole.
TEST_F(LineEditorTest, UnknownExtendedKeyDoesNotEndTheGroup) {
    // Fifteen groups make 240; the remaining 10 x, "abc" and "def" make the 16th. Had the unknown
    // key split it, "abc" would have gone in for 253 characters, still with one bell, so the
    // length is what tells the two apart.
    EXPECT_EQ(Edit(Text(250, 'x') + "abc{AltHome}def"), Text(240, 'x'));
    EXPECT_EQ(terminal.presenter.bells, 1);
}

TEST_F(LineEditorTest, FullLineRefusesOnlyWhatWouldLengthenIt) {
    struct Case {
        std::string_view later;
        std::string_view start;  // the start of the line afterwards; 'a' to 255 characters
        int bells;
    };
    // Every later key is handled alone. At the end of a full line even {Right} and {Tab} would add
    // blanks, so they ring, while overwriting from {Home} keeps the length at 255 and is accepted.
    constexpr Case kCases[] = {
        {"b", "aa", 1},       {"{Ins}b", "aa", 1},   {"{Right}", "aa", 1},      {"{Tab}", "aa", 1},
        {"{Home}b", "ba", 0}, {"{Home}bc", "bc", 0}, {"{Home}{Ins}b", "aa", 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.later);
        StartPrompt();
        // The 255 characters typed ahead go in without a bell, the last group having only 15, so
        // all bells counted come from the later keys.
        Text line = Edit(Text(255, 'a'), c.later);
        EXPECT_EQ(line.size(), 255u);
        EXPECT_EQ(line.substr(0, 2), c.start);
        // Shows that a refused insertion has not shifted the rest of the line or dropped its end.
        EXPECT_EQ(line.substr(2), Text(253, 'a'));
        EXPECT_EQ(terminal.presenter.bells, c.bells);
    }
}

TEST_F(LineEditorTest, The255thCharacterTypedAloneIsAccepted) {
    // Typed later, b and c are separate groups: b makes 255 and c is refused. Typed ahead, they
    // would complete a group of 16 that is refused whole.
    EXPECT_EQ(Edit(Text(254, 'a'), "bc"), Text(254, 'a') + "b");
    EXPECT_EQ(terminal.presenter.bells, 1);
}

TEST_F(LineEditorTest, LineOverSeveralRowsIsRewrittenFromTheChangeAndOldTailBlanked) {
    SetColor(console(), 10);
    // The 78 a fill row 1 after the prompt and the 22 b go to row 2. Deleting the first a pulls
    // one b up to row 1, leaving 21 on row 2, where the old 22nd cell must be blanked.
    Edit(Text(78, 'a') + Text(22, 'b') + "{Home}{Del}");
    EXPECT_EQ(RowText(screen(), 1), "? " + Text(77, 'a') + "b");
    EXPECT_EQ(RowText(screen(), 2), Text(21, 'b'));
    // The continuation row has to carry the colour set above, not just the right characters.
    EXPECT_EQ(screen().CellAt(2, 5).attribute, 0x0A);
    EXPECT_EQ(atWait.row, 1);
    EXPECT_EQ(atWait.column, 3);
}

TEST_F(LineEditorTest, LineReachingBelowTheWindowScrollsIt) {
    ClearScreen(console());
    // The 23 lines put the prompt on row 24, the last row that scrolls, so text running past
    // column 80 needs a scroll by one row.
    for (int i = 1; i <= 23; ++i) {
        PrintText(console(), "line " + std::to_string(i), Ending::LineEnd);
    }
    PrintText(console(), "? ", Ending::SameLine);
    Edit(Text(78, 'a') + Text(22, 'b'));
    EXPECT_EQ(RowText(screen(), 1), "line 2");
    EXPECT_EQ(RowText(screen(), 22), "line 23");
    EXPECT_EQ(RowText(screen(), 23), "? " + Text(78, 'a'));
    EXPECT_EQ(RowText(screen(), 24), Text(22, 'b'));
    EXPECT_EQ(RowText(screen(), 25), "");
    EXPECT_EQ(atWait.row, 24);
    // The 22 characters on the second row leave the cursor one column after them.
    EXPECT_EQ(atWait.column, 23);
}

TEST_F(LineEditorTest, CursorJustBeyondTheLastColumnShowsOnTheNextRowScrolledIntoView) {
    ClearScreen(console());
    for (int i = 1; i <= 23; ++i) {
        PrintText(console(), "line " + std::to_string(i), Ending::LineEnd);
    }
    PrintText(console(), "? ", Ending::SameLine);
    // The 78 characters end exactly at column 80, so the position after them is on a further row
    // although no character is there. {Up} only rings and must leave that position unchanged.
    Edit(Text(78, 'a') + "{Up}");
    EXPECT_EQ(terminal.presenter.bells, 1);
    EXPECT_EQ(RowText(screen(), 1), "line 2");
    EXPECT_EQ(RowText(screen(), 23), "? " + Text(78, 'a'));
    EXPECT_EQ(atWait.row, 24);
    EXPECT_EQ(atWait.column, 1);
    // Output goes on after the text: the line is filled, not yet wrapped.
    EXPECT_EQ(console().state.cursorRow, 23);
    EXPECT_EQ(console().state.cursorColumn, 81);
}

TEST_F(LineEditorTest, PromptFillingItsRowStartsTheLineOnTheNext) {
    ClearScreen(console());
    // A full row leaves the output position beyond column 80, so the text has to begin at column 1
    // of row 2, and cursor offset 1 is then column 2.
    PrintText(console(), Text(80, 'p'), Ending::SameLine);
    Edit("ab{Left}");
    EXPECT_EQ(RowText(screen(), 1), Text(80, 'p'));
    EXPECT_EQ(RowText(screen(), 2), "ab");
    EXPECT_EQ(atWait.row, 2);
    EXPECT_EQ(atWait.column, 2);
}

TEST_F(LineEditorTest, CtrlTTogglesSoftKeyLineAndLeavesTheLine) {
    // The c typed after the toggle shows that editing goes on at the same place.
    Edit("ab{^T}c");
    EXPECT_TRUE(console().state.softKeyLineShown);
    EXPECT_EQ(RowText(screen(), 25),
              "1       2       3       4       5       6       7       8       9       10");
    EXPECT_EQ(RowText(screen(), 1), "? abc");
    EXPECT_EQ(atWait.column, 6);
}

TEST_F(LineEditorTest, BreakPutsPendingCharactersInAndWritesBreakAfterTheText) {
    // Both scripts move the cursor back into "Joe" first, so *Break* written at the cursor instead
    // of after the text would overwrite letters. The xyz typed after the break must not appear.
    constexpr std::string_view kScripts[] = {"Joe{Home}{^C}", "Joe{Left}{Break}xyz"};
    for (auto script : kScripts) {
        SCOPED_TRACE(script);
        // Break ends the whole program run, so each script gets its own terminal, and the prompt
        // is set up inside the run instead of by StartPrompt, which works on the fixture's
        // terminal.
        FakeTerminal run;
        run.keyboard.Press(script);
        run.keyboard.PressLater(" ");  // the key that answers the exit key prompt
        int status = run.Run([](Console& console) {
            ClearScreen(console);
            PrintText(console, "? ", Ending::SameLine);
            LineEditor(console).Edit();
            // Reached only if Edit returns, which a break must prevent.
            ADD_FAILURE() << "the line was returned";
        });
        EXPECT_EQ(status, 130);
        EXPECT_EQ(RowText(run.screen, 1), "? Joe*Break*");
        EXPECT_EQ(RowText(run.screen, 2), "Hit any key to return to system");
    }
}

}  // namespace
