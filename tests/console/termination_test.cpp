// The ends of the program: the error report, the break, the exit key prompt, the console put
// back and the exit status.
#include "console/termination.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "console/file_channel.h"
#include "console/prompted_input.h"
#include "console/run_error.h"
#include "console/screen_output.h"
#include "fakes/fake_terminal.h"

namespace {

// Checks how the program ends, first the texts and then whole runs. ErrorReport, CallSiteOf,
// ErrorLine and ErrorMessage are called directly with made-up values. The later tests give
// terminal.Run a body that ends through RunError, BreakStop, EndProgram or the end of its input,
// and then look at the exit status, the screen, the streams and the state of the console. The
// status is the error number, 130 for a break or 0 for a normal end. Where the exit key prompt is
// expected, a keyboard hook supplies the key.
TEST(ErrorReport, NamesMessageModuleAndAddress) {
    EXPECT_EQ(ErrorReport(ErrorNumber::Overflow, CallSite{0x1A2B, 0x0010}),
              "\r\nOverflow in module POINTS   at address 1A2B:0010\r\n");
    // A number without a message still gives a full report, and both halves of the address are
    // padded to four hexadecimal digits.
    EXPECT_EQ(ErrorReport(static_cast<ErrorNumber>(99), CallSite{0, 0xFFFF}),
              "\r\nUnprintable error in module POINTS   at address 0000:FFFF\r\n");
}

// From run to run it is the same: RunErrorReport.SameErrorHasTheSameCallSiteFromRunToRun.
TEST(ErrorReport, CallSiteDiffersByLine) {
    // The two calls must stay on adjacent lines: the offsets are expected to differ by exactly
    // one, so a line put between them makes the test fail.
    auto first = SourceSite::Here();
    auto second = SourceSite::Here();
    EXPECT_EQ(CallSiteOf(first).segment, CallSiteOf(second).segment);
    EXPECT_EQ(CallSiteOf(first).offset + 1, CallSiteOf(second).offset);
}

TEST(ErrorLine, NamesTheFileTheInputOrTheMemory) {
    struct Case {
        const char* name;
        Termination end;
        const char* systemWords;
        bool lineFeedsOnly;
        const char* line;
    };
    using Kind = Termination::Kind;
    // The order of the choices shows in the cases. Lack of memory wins over a file name and the
    // system's words; a file's error takes the system's words and falls back on the program's own
    // message, "Disk full", when they are empty. lineFeedsOnly matters only for the input's end:
    // the last three cases set it and still expect an empty line, which means that there is
    // nothing to tell.
    const Case kCases[] = {
        {"a file's error in the system's words",
         {Kind::Error, ErrorNumber::PathFileAccessError, {}, "POINTS.CTL", 21},
         "Is a directory",
         false,
         "tvrnk: POINTS.CTL: Is a directory"},
        {"a file's error the system gave no words for",
         {Kind::Error, ErrorNumber::DiskFull, {}, "POINTS.CTL", 0},
         "",
         false,
         "tvrnk: POINTS.CTL: Disk full"},
        {"the input's end",
         {Kind::Error, ErrorNumber::InputPastEndOfFile},
         "",
         false,
         "tvrnk: standard input ended inside an answer"},
        {"the input's end after line feeds only",
         {Kind::Error, ErrorNumber::InputPastEndOfFile},
         "",
         true,
         "tvrnk: standard input ended inside an answer (each answer ends with a carriage return)"},
        {"no memory, even for a file",
         {Kind::Error, ErrorNumber::OutOfMemory, {}, "POINTS.CTL", 12},
         "Cannot allocate memory",
         false,
         "tvrnk: out of memory"},
        {"no string space",
         {Kind::Error, ErrorNumber::OutOfStringSpace},
         "",
         false,
         "tvrnk: out of string space"},
        {"an error of the dialogue", {Kind::Error, ErrorNumber::IllegalFunctionCall}, "", true, ""},
        {"the normal end", {Kind::Normal}, "", true, ""},
        {"a break", {Kind::Break}, "", true, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorLine(c.end, c.systemWords, c.lineFeedsOnly), c.line);
    }
}

// Redirected answers read until the input ends inside one: the hint only when the input held line
// feeds and no carriage return.
TEST(TerminationSequence, InputsEndOnStandardError) {
    struct Case {
        const char* name;
        std::string input;
        const char* errors;
    };
    // In the first case no carriage return ever ends an answer, so all four lines belong to the
    // first one and the hint applies. In the second a line feed was read, but so was a carriage
    // return, which rules the hint out. In the last the reading stops at the 1Ah byte, so the line
    // feed behind it does not count.
    const Case kCases[] = {
        {"LF line ends", "Joe\n1:2/3\nOUT\ny\n",
         "tvrnk: standard input ended inside an answer (each answer ends with a carriage "
         "return)\n"},
        {"CR LF line ends, cut short", "Joe\r\n1:2/3",
         "tvrnk: standard input ended inside an answer\n"},
        {"CR line ends, cut short", "Joe\r1:2/3", "tvrnk: standard input ended inside an answer\n"},
        {"an end-of-file mark before the line feed", "Jo\x1A\ne\r",
         "tvrnk: standard input ended inside an answer\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        terminal.RedirectInput(c.input);
        int status = terminal.Run([](Console& console) {
            // The loop has no exit of its own; the run ends when PromptedInput meets the end of
            // the input.
            for (;;) {
                PromptedInput(console, "Name", QuestionMark::With);
            }
        });
        EXPECT_EQ(status, 62);
        EXPECT_EQ(terminal.streams.errors, c.errors);
    }
}

TEST(ErrorMessage, KnowsEveryErrorOfTheProgram) {
    struct Case {
        int number;
        const char* message;
    };
    // The last entry, 1, stands for the numbers that have no message of their own.
    constexpr Case kCases[] = {
        {5, "Illegal function call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {13, "Type mismatch"},
        {14, "Out of string space"},
        {25, "Device fault"},
        {52, "Bad file name or number"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {72, "Disk-media error"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {1, "Unprintable error"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ErrorMessage(static_cast<ErrorNumber>(c.number)), c.message) << c.number;
    }
}

// A key that arrives only once the program waits for it, after the type-ahead was discarded.
void KeyAfterDiscard(FakeKeyboard& keyboard) {
    // The key is typed from the hook because one queued beforehand would be thrown away together
    // with the type-ahead, and the prompt would be left without an answer.
    keyboard.onEmpty = [](FakeKeyboard& k) { k.Type("x"); };
}

TEST(RunErrorOnConsole, ReportThenEmptyRowThenExitKeyPrompt) {
    FakeTerminal terminal;
    terminal.keyboard.Type("typed ahead");
    KeyAfterDiscard(terminal.keyboard);
    int status = terminal.Run([](Console& console) {
        ClearScreen(console);
        PrintText(console, "? 5/4:3", Ending::LineEnd);
        RunError(ErrorNumber::IllegalFunctionCall);
    });
    EXPECT_EQ(status, 5);
    // The printed line leaves the cursor on row 2. The report begins with a line end, which keeps
    // row 2 empty and puts its text on row 3, and one more empty row separates it from the prompt
    // on row 5.
    EXPECT_EQ(RowText(terminal.screen, 1), "? 5/4:3");
    EXPECT_EQ(RowText(terminal.screen, 2), "");
    // The address follows from the place of the RunError call in the source, so only its form is
    // checked.
    EXPECT_TRUE(std::regex_match(
        RowText(terminal.screen, 3),
        std::regex("Illegal function call in module POINTS   at address [0-9A-F]{4}:[0-9A-F]{4}")));
    EXPECT_EQ(RowText(terminal.screen, 4), "");
    EXPECT_EQ(RowText(terminal.screen, 5), "Hit any key to return to system");
    // "typed ahead" must not answer the prompt: the waiting keys are discarded once, and the key
    // that ends the wait comes later from the hook.
    EXPECT_EQ(terminal.keyboard.discards, 1);
    EXPECT_GT(terminal.process.slept, 0);
    EXPECT_TRUE(terminal.streams.output.empty());
    EXPECT_EQ(terminal.streams.errors, "");
}

TEST(RunErrorRedirected, ReportGoesToOutputWithoutPromptOrWait) {
    FakeTerminal terminal;
    terminal.RedirectOutput();
    int status = terminal.Run([](Console& console) {
        PrintText(console, "? 5/4:3", Ending::LineEnd);
        RunError(ErrorNumber::DiskFull);
    });
    EXPECT_EQ(status, 61);
    // Two line ends stand in a row, one from the printed text and one from the start of the
    // report, which gives the same empty line as on the screen.
    EXPECT_TRUE(
        std::regex_match(terminal.streams.output,
                         std::regex("\\? 5/4:3\r\n\r\nDisk full in module POINTS   at address "
                                    "[0-9A-F]{4}:[0-9A-F]{4}\r\n")));
    // Type-ahead is discarded only for the sake of the exit key prompt; without the prompt the
    // keyboard is left alone.
    EXPECT_EQ(terminal.keyboard.discards, 0);
}

TEST(RunErrorRedirectedInput, HasNoExitKeyPrompt) {
    FakeTerminal terminal;
    terminal.RedirectInput("");
    int status = terminal.Run([](Console&) { RunError(ErrorNumber::InputPastEndOfFile); });
    EXPECT_EQ(status, 62);
    EXPECT_EQ(RowText(terminal.screen, 3), "");
}

TEST(BreakStopOnConsole, BreakFollowsTextThenPromptOnNextRow) {
    FakeTerminal terminal;
    KeyAfterDiscard(terminal.keyboard);
    int status = terminal.Run([](Console& console) {
        ClearScreen(console);
        PrintText(console, "Enter the users name AS it appears on the BBS? Joe", Ending::SameLine);
        BreakStop();
    });
    // 130 is the usual shell status for a program stopped by the interrupt key: 128 plus 2, the
    // number of SIGINT.
    EXPECT_EQ(status, 130);
    // Unlike an error report, "*Break*" starts with no line end and follows the typed text
    // directly, and the prompt comes on the very next row without an empty one between.
    EXPECT_EQ(RowText(terminal.screen, 1),
              "Enter the users name AS it appears on the BBS? Joe*Break*");
    EXPECT_EQ(RowText(terminal.screen, 2), "Hit any key to return to system");
    EXPECT_EQ(terminal.streams.errors, "");
}

TEST(EndProgram, EndsWithStatusZeroAndNoPrompt) {
    FakeTerminal terminal;
    int status = terminal.Run([](Console& console) {
        ClearScreen(console);
        EndProgram();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(RowText(terminal.screen, 2), "");
    // A normal end does not wait for a key, so there is nothing to discard, and this test needs no
    // hook to supply one.
    EXPECT_EQ(terminal.keyboard.discards, 0);
    EXPECT_EQ(terminal.streams.errors, "");
}

TEST(TerminationSequence, ClosesChannelsBeforeExitKeyWaitThenHandsConsoleBack) {
    FakeTerminal terminal;
    // Stays without a value unless the hook runs, so the comparison with "Joe" also fails when the
    // program never waits for a key.
    std::optional<std::string> fileAtKeyWait;
    // The file is looked at during the wait itself. After the run it would hold "Joe" even if the
    // channel had been closed only after the key, so the order could not be told.
    terminal.keyboard.onEmpty = [&](FakeKeyboard& keyboard) {
        fileAtKeyWait = terminal.files.Contents("/bbs/POINTS.CTL");
        keyboard.Type("x");
    };
    int status = terminal.Run([&](Console& console) {
        EXPECT_TRUE(terminal.process.breakKeyTaken);
        EXPECT_FALSE(terminal.screen.Grid().CursorVisible());
        OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
        // From here on printed text goes to the file instead of the screen, so "Joe" lands in
        // POINTS.CTL, and the error strikes while that channel is still open and selected.
        SelectChannel(console.channels, 1);
        PrintText(console, "Joe", Ending::SameLine);
        // The soft key line and the cursor shape are changed on purpose just before the error, so
        // that the checks after the run can tell a console that was put back from one that was
        // never altered.
        ToggleSoftKeyLine(console);
        terminal.screen.SetCursorShape(CursorShape::HalfBlock);
        RunError(ErrorNumber::Overflow);
    });
    EXPECT_EQ(status, 6);
    EXPECT_EQ(fileAtKeyWait, "Joe");
    EXPECT_EQ(terminal.files.OpenHandles(), 0);
    EXPECT_FALSE(terminal.console.state.softKeyLineShown);
    EXPECT_EQ(RowText(terminal.screen, 25), "");
    EXPECT_EQ(terminal.screen.Grid().Shape(), CursorShape::Original);
    // The cursor was hidden and the break key taken while the body ran, as checked at its start;
    // both must be reversed by the time Run returns.
    EXPECT_TRUE(terminal.screen.Grid().CursorVisible());
    EXPECT_TRUE(terminal.process.consoleHandedBack);
    EXPECT_FALSE(terminal.process.breakKeyTaken);
    EXPECT_GT(terminal.presenter.presents, 0);
}

}  // namespace
