// Reading one answer: the prompt, "Redo from start", the new line after the answer and the four
// ways standard input and output can be redirected.
#include "console/prompted_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_output.h"
#include "fakes/fake_terminal.h"

namespace {

using namespace std::string_literals;

// Runs PromptedInput on a FakeTerminal and compares what it returns, what it draws and what it
// writes with exact text. Answers come either as keys queued on the fake keyboard or as bytes of
// redirected standard input, and they are queued before the call, since one call reads through to
// an accepted answer. The fixture's tests share the layout of a started terminal with nothing
// redirected; the redirection tests build a terminal for each run. Where the input ends or a break
// comes, PromptedInput does not return, so those runs go through terminal.Run and its exit status.
constexpr std::string_view kNamePrompt = "Enter the users name AS it appears on the BBS";

// GoogleTest constructs the fixture anew for each test, so no screen or key queue carries over.
// The constructor has already started the terminal, so a test that needs redirection makes its own
// FakeTerminal.
struct PromptedInputTest : ::testing::Test {
    PromptedInputTest() { terminal.Start(); }
    Console& console() { return terminal.console; }
    PresentedScreen& screen() { return terminal.screen; }
    FakeTerminal terminal;
};

TEST_F(PromptedInputTest, RefusedAnswerGetsRedoFromStartAndTheQuestionAgain) {
    ClearScreen(console());
    terminal.keyboard.Press("Smith, Joe{Enter}Joe{Enter}");
    // A single call uses up both queued answers: the comma in "Smith, Joe" makes it refused, and
    // only "Joe" is returned. QuestionMark::With adds the "? " that the rows below show after the
    // prompt.
    EXPECT_EQ(PromptedInput(console(), Text(kNamePrompt), QuestionMark::With), "Joe");
    EXPECT_EQ(RowText(screen(), 1), "Enter the users name AS it appears on the BBS? Smith, Joe");
    // The refused answer's new line ends row 1 and a second one leaves row 2 empty, the same bytes
    // that redirected output gets as "a,b\r\n\r\nRedo from start\r\n".
    EXPECT_EQ(RowText(screen(), 2), "");
    EXPECT_EQ(RowText(screen(), 3), "Redo from start");
    EXPECT_EQ(RowText(screen(), 4), "Enter the users name AS it appears on the BBS? Joe");
    EXPECT_EQ(console().state.cursorRow, 5);
    EXPECT_EQ(console().state.cursorColumn, 1);
}

// The prompt has 38 characters and starts at column 71, so it cannot fit on the row of 80. It must
// not move to a fresh row as a whole: "Where is y" fills columns 71 to 80 and the remaining 28
// characters go on in row 2.
TEST_F(PromptedInputTest, PromptIsWrittenWithoutTheFitCheck) {
    const Text kOutbound = "Where is you Main OUTBOUND directory? ";
    ClearScreen(console());
    PrintText(console(), Text(70, 'x'), Ending::SameLine);
    terminal.keyboard.Press("a{Enter}");
    EXPECT_EQ(PromptedInput(console(), kOutbound, QuestionMark::Without), "a");
    EXPECT_EQ(RowText(screen(), 1), Text(70, 'x') + "Where is y");
    EXPECT_EQ(RowText(screen(), 2), "ou Main OUTBOUND directory? a");

    // In redirected output the same 108 characters stay one unbroken run, because the row width
    // splits text only on the screen. The first line end is the one after the answer.
    FakeTerminal redirected;
    redirected.RedirectOutput();
    redirected.Start();
    PrintText(redirected.console, Text(70, 'x'), Ending::SameLine);
    redirected.keyboard.Press("a{Enter}");
    PromptedInput(redirected.console, kOutbound, QuestionMark::Without);
    EXPECT_EQ(redirected.streams.output, Text(70, 'x') + kOutbound + "a\r\n");
}

TEST_F(PromptedInputTest, NewLineStartsBelowTheEndOfTheText) {
    struct Case {
        std::size_t typed;
        std::string_view moves;  // before Enter
        int row;                 // where output goes on
    };
    // The prompt takes 2 columns, so 78 typed characters fill row 1 exactly and output still goes
    // on in row 2, while 79 spill over and make it row 3. Likewise 158 fill two rows and 159 need
    // a third. Home and Left show that the end of the text counts, not the cursor: after Home the
    // cursor is back in row 1, yet output goes on in row 3.
    constexpr Case kCases[] = {
        {77, "", 2}, {78, "", 2}, {79, "", 3}, {100, "{Home}", 3}, {158, "{Left}", 3}, {159, "", 4},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        ClearScreen(console());
        terminal.keyboard.Press(Text(c.typed, 'a') + Text(c.moves) + "{Enter}");
        PromptedInput(console(), "? ", QuestionMark::Without);
        EXPECT_EQ(console().state.cursorRow, c.row);
        EXPECT_EQ(console().state.cursorColumn, 1);
    }
}

TEST_F(PromptedInputTest, LineFillingTheBottomRowScrollsOnceForTheNewLine) {
    ClearScreen(console());
    for (int i = 1; i <= 23; ++i) {
        PrintText(console(), "line " + std::to_string(i), Ending::LineEnd);
    }
    terminal.keyboard.Press(Text(78, 'a') + "{Enter}");
    PromptedInput(console(), "? ", QuestionMark::Without);
    EXPECT_EQ(RowText(screen(), 1), "line 2");
    EXPECT_EQ(RowText(screen(), 23), "? " + Text(78, 'a'));
    EXPECT_EQ(console().state.cursorRow, 24);
    EXPECT_EQ(console().state.cursorColumn, 1);
}

// "abc", Left twice, Enter: the cursor stands at 1 when Enter is handled.
TEST(PromptedInputRedirection, FourCombinationsShowAndWriteAsTheyShould) {
    struct Case {
        bool inputRedirected;
        bool outputRedirected;
        std::string_view row1;
        int rowAfter;
        std::string_view output;
    };
    // With redirected output the prompt leaves the screen, and typed keys still show there, but
    // redirected input then shows nothing. The expected "bcabc" is the part from the cursor to the
    // end, "bc", followed by the whole answer "abc"; both are written only at Enter.
    constexpr Case kCases[] = {
        {false, false, "? abc", 2, ""},
        {false, true, "abc", 2, "? bcabc\r\n"},
        {true, false, "? abc", 2, ""},
        {true, true, "", 1, "? bcabc\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.inputRedirected << c.outputRedirected);
        FakeTerminal terminal;
        if (c.inputRedirected) {
            terminal.RedirectInput("abc\x1D\x1D\r");
        } else {
            terminal.keyboard.Press("abc{Left}{Left}{Enter}");
        }
        if (c.outputRedirected) {
            terminal.RedirectOutput();
        }
        terminal.Start();
        ClearScreen(terminal.console);
        EXPECT_EQ(PromptedInput(terminal.console, "? ", QuestionMark::Without), "abc");
        EXPECT_EQ(RowText(terminal.screen, 1), c.row1);
        EXPECT_EQ(terminal.console.state.cursorRow, c.rowAfter);
        EXPECT_EQ(terminal.streams.output, c.output);
        EXPECT_EQ(terminal.console.state.redirectedColumn, 1);
    }
}

TEST(PromptedInputRedirection, BytesOfStandardInputAreTypedKeys) {
    struct Case {
        std::string input;
        std::string item;
        std::string output;
    };
    // Line feeds and 00h bytes add nothing to an answer. 0Bh moves to its start and 1Dh one to the
    // left, so X replaces the "o" of "Joe", and the output is the tail "e" and then "JXe". The tab
    // fills up to 8 characters counted within the answer, not from the screen column: "a" and 7
    // blanks. The break writes no "a", since the text goes out only at Enter.
    const Case kCases[] = {
        {"\nJoe\r", "Joe", "? Joe\r\n"},
        {"Jo\0e\r"s, "Joe", "? Joe\r\n"},
        {"Joe\x0B\r", "Joe", "? JoeJoe\r\n"},
        {"Joe\x1D\x1DX\r", "JXe", "? eJXe\r\n"},
        {"a\tb\r", "a       b", "? a       b\r\n"},
        {"a\x03-\r", "", "? *Break*"},
        // Groups of 16 at the limit: 240 are put in, the group that would pass 255 is refused
        // with the bell, and the last 4 go in.
        {Text(260, 'x') + "\r", Text(244, 'x'), "? \a" + Text(244, 'x') + "\r\n"},
        // The 00h byte ends the group of 10 early, so 250 go in and the next 10 are refused.
        {Text(250, 'x') + "\0"s + Text(10, 'y') + "\r", Text(250, 'x'),
         "? \a" + Text(250, 'x') + "\r\n"},
        {"a,b\r\nc\r\n", "c", "? a,b\r\n\r\nRedo from start\r\n? c\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.output);
        FakeTerminal terminal;
        terminal.RedirectInput(c.input);
        terminal.RedirectOutput();
        Text item;
        // In the break case PromptedInput never returns, so the assignment does not happen and
        // item keeps the empty text that the case expects.
        terminal.Run([&](Console& console) {
            item = PromptedInput(console, "? ", QuestionMark::Without);
            EndProgram();
        });
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(terminal.streams.output, c.output);
    }
}

TEST(PromptedInputRedirection, EndOfInputIsInputPastEndOfFileAtTheCaller) {
    FakeTerminal terminal;
    terminal.RedirectInput("Joe\r\nAnn");
    terminal.RedirectOutput();
    int line = 0;
    int status = terminal.Run([&](Console& console) {
        PromptedInput(console, "? ", QuestionMark::Without);
        // Must stand directly above the call it describes, as the reported offset is that call's
        // line number.
        line = __LINE__ + 1;
        PromptedInput(console, "? ", QuestionMark::Without);
    });
    EXPECT_EQ(status, 62);
    const Text& output = terminal.streams.output;
    // "Ann" is missing because an unfinished answer is not written to redirected output. The line
    // end after the second "? " is the one that begins the report.
    const Text kBefore = "? Joe\r\n? \r\nInput past end of file in module POINTS   at address ";
    // The 11 characters left are the address and the line end: 4 digits, a colon, 4 digits, CR and
    // LF.
    ASSERT_EQ(output.size(), kBefore.size() + 11);
    EXPECT_EQ(output.substr(0, kBefore.size()), kBefore);
    char offset[8];
    std::snprintf(offset, sizeof offset, ":%04X", line);
    // Skips the 4 digits of the segment, which are not compared, and checks the offset from its
    // colon on.
    EXPECT_EQ(output.substr(kBefore.size() + 4), offset + "\r\n"s);
}

// A 1Ah byte is the end of the input, as in a DOS text file: inside an answer, or before one,
// the run ends with "Input past end of file", and nothing after the mark is read.
TEST(PromptedInputRedirection, EndOfFileMarkEndsTheInput) {
    const std::string kInputs[] = {"Joe\rA\x1Ann\r", "Joe\r\x1A\r"};
    for (const auto& input : kInputs) {
        SCOPED_TRACE(input);
        FakeTerminal terminal;
        terminal.RedirectInput(input);
        terminal.RedirectOutput();
        Text first;
        int status = terminal.Run([&](Console& console) {
            first = PromptedInput(console, "? ", QuestionMark::Without);
            PromptedInput(console, "? ", QuestionMark::Without);
        });
        EXPECT_EQ(status, 62);
        EXPECT_EQ(first, "Joe");
        // The mark itself is read and nothing behind it: 6 bytes of the first input, 5 of the
        // second.
        EXPECT_EQ(terminal.streams.inputRead, input.find('\x1A') + 1);
        EXPECT_NE(terminal.streams.output.find("\r\nInput past end of file in module POINTS"),
                  std::string::npos);
    }
}

// The display changes while redirected input is awaited: the screen learns of each as it comes,
// and the answer reads on as it was given.
TEST(PromptedInputRedirection, DisplayChangesMeanwhileReachTheScreen) {
    FakeTerminal terminal;
    terminal.RedirectInput("Joe\r");
    terminal.streams.displayChanges = {{1, DisplayChange::Resized}, {3, DisplayChange::Continued}};
    terminal.Start();
    ClearScreen(terminal.console);
    EXPECT_EQ(PromptedInput(terminal.console, "? ", QuestionMark::Without), "Joe");
    // Just the kind of each change is compared, in the order in which the presenter was told.
    std::vector<DisplayChange> told;
    for (const auto& seen : terminal.presenter.displayChanges) {
        told.push_back(seen.change);
    }
    EXPECT_EQ(told, (std::vector<DisplayChange>{DisplayChange::Resized, DisplayChange::Continued}));
    EXPECT_EQ(RowText(terminal.screen, 1), "? Joe");
}

TEST(PromptedInputRedirection, EndOfInputOnTheConsoleReportsAfterTheTypedPart) {
    FakeTerminal terminal;
    terminal.RedirectInput("Joe");
    int status = terminal.Run([](Console& console) {
        ClearScreen(console);
        PromptedInput(console, "? ", QuestionMark::Without);
    });
    EXPECT_EQ(status, 62);
    // On the screen each character shows as it comes, so the unfinished "Joe" stays visible,
    // unlike in redirected output. The report's leading line end then takes it to row 2.
    EXPECT_EQ(RowText(terminal.screen, 1), "? Joe");
    EXPECT_EQ(RowText(terminal.screen, 2).substr(0, 53),
              "Input past end of file in module POINTS   at address ");
    EXPECT_EQ(RowText(terminal.screen, 3), "");
}

}  // namespace
