// The Windows program, tvrnk.exe, under wine: the same redirected dialogues as the program built
// here, compared byte for byte, and the console on a pseudo-terminal read through libvterm.
// Run by `make test-windows`, which names the program in TVRNK_WINDOWS_BINARY.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/foreign_program.h"
#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBreakStatus = 130;

std::string WindowsBinary() {
    const char* binary = std::getenv("TVRNK_WINDOWS_BINARY");
    return binary == nullptr ? std::string() : fs::absolute(binary).string();
}

// At the exit key prompt after a break: once the program waits for the key, one key ends it with
// the break's status.
void ExpectExitKeyEndsTheBreak(PtySession& session) {
    ASSERT_TRUE(session.WaitQuiet(300));
    session.Send("x");
    int status = session.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kBreakStatus) << status;
}

// A break while "Joe" stands typed at the name question: *Break* after the text, the exit key
// prompt on the next row, and the end after one more key.
void ExpectJoeBrokenOff(PtySession& session) {
    EXPECT_TRUE(session.WaitForRow(kNameRow, std::string(kNameQuestion) + " Joe*Break*"))
        << session.RowText(kNameRow);
    EXPECT_TRUE(session.WaitForRow(kNameRow + 1, "Hit any key to return to system"))
        << session.RowText(kNameRow + 1);
    ExpectExitKeyEndsTheBreak(session);
}

class WindowsProgram : public testing::Test {
protected:
    void SetUp() override {
        binary_ = WindowsBinary();
        ASSERT_FALSE(binary_.empty()) << "TVRNK_WINDOWS_BINARY names no program";
        ASSERT_TRUE(fs::exists(binary_)) << binary_;
    }

    PtySession::Options OnConsole() const {
        PtySession::Options options;
        options.program = TVRNK_WINE_RUN;
        options.arguments = {binary_};
        options.environment = {"WINE_RUN_PREFIX_DIR=" + PrefixDir()};
        return options;
    }

    // The prefix of the Windows build's own tests, in its build folder.
    std::string PrefixDir() const { return fs::path(binary_).parent_path().string(); }

    // Starts the Windows build's helper that gives the running program's console a buffer of
    // columns by rows, as a drag of the window's edge does.
    StartedProgram StartConsoleResize(const PtySession& session, int columns, int rows) const {
        fs::path helper = fs::path(binary_).parent_path() / "tests/wine/resize_console.exe";
        return StartProgram({TVRNK_WINE_RUN, helper.string(), fs::path(binary_).filename().string(),
                             std::to_string(columns), std::to_string(rows)},
                            session.Directory(), "");
    }

    std::string binary_;
};

// Both programs answer every dialogue with the same bytes on standard output, the same exit
// status and the same POINTS.CTL.
TEST_F(WindowsProgram, RedirectedDialoguesMatchTheProgramBuiltHere) {
    ExpectSameRedirectedDialogues({TVRNK_WINE_RUN, binary_});
}

// The banner and the name question in their colours, the cursor after the prompt.
TEST_F(WindowsProgram, ConsoleShowsTheBannerInColour) {
    PtySession session(OnConsole());
    ASSERT_TRUE(ReachNameQuestion(session));
    EXPECT_EQ(session.RowText(1), "Tavrenik TVRNK V1.00");
    EXPECT_EQ(session.Foreground(1, 1), kBrightRed);
    EXPECT_EQ(session.Foreground(kNameRow, 1), kBrightBlue);
    EXPECT_TRUE(session.WaitFor([&] {
        return session.CursorVisible() && session.CursorRow() == kNameRow &&
               session.CursorColumn() == 48;
    }));
    session.Send("\r");  // an empty name ends the run
    EXPECT_EQ(session.WaitExit(), 0);
}

// The keys that wine passes edit the line: Home, Left, Ins, Del, Backspace, End and Esc.
TEST_F(WindowsProgram, ConsoleEditsTheLineWithThePassedKeys) {
    PtySession session(OnConsole());
    ASSERT_TRUE(ReachNameQuestion(session));
    struct Step {
        const char* bytes;
        const char* shown;
    };
    const Step kSteps[] = {
        {"Bob", "Bob"},    {"\033", ""},        // Esc clears the line
        {"Xoe", "Xoe"},    {"\033[H", "Xoe"},   // Home
        {"J", "Joe"},      {"\033[F", "Joe"},   // overwrite, End
        {"\033[D", "Joe"}, {"\033[2~", "Joe"},  // Left, Ins
        {"x", "Joxe"},     {"\177", "Joe"},     // insert, Backspace
        {"\033[3~", "Jo"}, {"e", "Joe"},        // Del, typing at the end
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.bytes);
        session.Send(step.bytes);
        std::string row = std::string(kNameQuestion) + " " + step.shown;
        EXPECT_TRUE(session.WaitForRow(kNameRow, row.substr(0, row.find_last_not_of(' ') + 1)))
            << session.RowText(kNameRow);
    }
    session.Send("\r");
    EXPECT_TRUE(session.WaitForRow(6, " Please enter Joe's address. IE 1:234/56.7"))
        << session.RowText(6);
    EXPECT_EQ(session.Foreground(6, 2), kBrightGreen);
}

// Ctrl-C while the name is typed: *Break* after the text, the exit key prompt on the next row,
// and the end after one more key.
TEST_F(WindowsProgram, ConsoleCtrlCBreaksOffTheDialogue) {
    PtySession session(OnConsole());
    ASSERT_TRUE(ReachNameQuestion(session));
    session.Send("Joe");
    ASSERT_TRUE(session.WaitForRow(kNameRow, std::string(kNameQuestion) + " Joe"));
    session.Send("\003");
    ASSERT_NO_FATAL_FAILURE(ExpectJoeBrokenOff(session));
    EXPECT_FALSE(fs::exists(session.Directory() / "POINTS.CTL"));
}

// Ctrl-C sent with the letters typed before it, in one write: wine's console makes the control
// event of the terminal's signal, which the program sees before the key records of the letters,
// and the letters still go in first. wine leaves the terminal's signals on, and without NOFLSH
// the line discipline would drop the letters that wine had not read yet: the terminal here keeps
// them, as `stty noflsh` does.
TEST_F(WindowsProgram, ConsoleCtrlCRightAfterTheLettersFollowsThem) {
    PtySession::Options options = OnConsole();
    options.arguments.insert(options.arguments.begin(),
                             {"-c", "stty noflsh && exec \"$0\" \"$@\"", options.program});
    options.program = "/bin/sh";
    PtySession session(options);
    ASSERT_TRUE(ReachNameQuestion(session));
    session.Send("Joe\003");
    ExpectJoeBrokenOff(session);
}

// Addresses refused until the output window scrolls: the rows and their colours move up, the
// soft-key line stays on the bottom row, and the question is asked on the window's last row.
// A break ends it.
TEST_F(WindowsProgram, ConsoleScrollsTheWindowAboveTheSoftKeyLine) {
    constexpr int kRed = 1;
    constexpr int kAnswers = 8;
    PtySession session(OnConsole());
    ASSERT_TRUE(ReachNameQuestion(session));
    session.Send("\x14");  // Ctrl-T shows the soft-key line
    session.Send("Joe\r");
    ASSERT_TRUE(session.WaitForRow(7, "?"));
    // A refused answer takes four rows: itself, the refusal, a blank, the address line.
    int question = 7;
    for (int i = 0; i < kAnswers; ++i) {
        std::string answer = "no address " + std::to_string(i);
        session.Send(answer + "\r");
        question = std::min(question + 4, 24);
        ASSERT_TRUE(session.WaitFor([&] {
            return session.RowText(question - 4) == "? " + answer &&
                   session.RowText(question) == "?";
        })) << i
            << ": " << session.RowText(question - 4);
    }
    EXPECT_EQ(session.RowText(21), "Not a Vaild FTN Address. Should like this Z:HHH/NNN(.PP)");
    EXPECT_EQ(session.Foreground(21, 1), kRed);
    EXPECT_EQ(session.RowText(23), " Please enter Joe's address. IE 1:234/56.7");
    EXPECT_EQ(session.Foreground(23, 2), kBrightGreen);
    EXPECT_EQ(session.RowText(16), "? no address 6");
    EXPECT_EQ(session.Foreground(17, 1), kRed);
    EXPECT_EQ(session.RowText(18), "");
    EXPECT_TRUE(session.RowText(25).starts_with("1       2")) << session.RowText(25);
    session.Send("\003");
    ASSERT_TRUE(session.WaitFor([&] {
        return session.RowText(24).starts_with("Hit any key") ||
               session.RowText(25).starts_with("Hit any key");
    }));
    ExpectExitKeyEndsTheBreak(session);
}

// POINTS.CTL a directory: the report and the exit key prompt on the console, and once the key is
// pressed and the console is back, standard error's line there, written to the console itself.
TEST_F(WindowsProgram, ConsoleFileErrorIsNamedOnStandardErrorAfterTheExitKey) {
    PtySession session(OnConsole());
    fs::create_directory(session.Directory() / "POINTS.CTL");
    ASSERT_NO_FATAL_FAILURE(ReachConfirmation(session, "1:2/3"));
    session.Send("y");
    ASSERT_TRUE(session.WaitForRow(20, "Hit any key to return to system")) << session.RowText(20);
    EXPECT_EQ(session.Bytes().find("tvrnk: POINTS.CTL: "), std::string::npos);
    ASSERT_TRUE(session.WaitQuiet(300));
    session.Send("x");
    int status = session.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 75) << status;
    std::size_t line = session.Bytes().find("tvrnk: POINTS.CTL: ");
    ASSERT_NE(line, std::string::npos);
    EXPECT_GT(line, session.Bytes().rfind("Hit any key to return to system"));
}

// A whole registration on the console: the summary in magenta, "Done", and the record.
TEST_F(WindowsProgram, ConsoleRegistrationWritesTheRecord) {
    PtySession session(OnConsole());
    ExpectConsoleRegistration(session);
}

// NO_COLOR set and not empty: the banner and the question in the console's own colours (light
// grey on black, which wine shows as the terminal's default), the soft-key labels in those
// colours swapped.
TEST_F(WindowsProgram, ConsoleWithNoColorShowsTheConsolesOwnColours) {
    constexpr int kLightGrey = 7;
    PtySession::Options options = OnConsole();
    options.environment.push_back("NO_COLOR=1");
    PtySession session(options);
    ASSERT_TRUE(ReachNameQuestion(session)) << session.ScreenText();
    session.Send("\x14");  // Ctrl-T shows the soft-key line
    ASSERT_TRUE(session.WaitFor([&] { return session.RowText(25).starts_with("1       2"); }))
        << session.RowText(25);
    ASSERT_TRUE(session.WaitQuiet(300));
    for (int row : {1, 2, kNameRow}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(session.Foreground(row, 1), -1);
        EXPECT_EQ(session.Background(row, 1), -1);
    }
    EXPECT_EQ(session.Background(25, 1), -1);      // the key's number
    EXPECT_EQ(session.Foreground(25, 2), kBlack);  // its label
    EXPECT_EQ(session.Background(25, 2), kLightGrey);
    session.Send("\r");
    EXPECT_EQ(session.WaitExit(), 0);
}

// At the confirmation the program sleeps until a key comes: a poll that spun would use most of
// the 3 s. Not a speed goal; `make bench` gives the figure.
TEST_F(WindowsProgram, ConsoleConfirmationWaitUsesAlmostNoProcessorTime) {
    PtySession session(OnConsole());
    ASSERT_NO_FATAL_FAILURE(ReachConfirmation(session, "1:2/3"));
    ASSERT_TRUE(session.WaitQuiet(300));
    long long before = session.CpuTimeMs();
    ASSERT_GE(before, 0);
    EXPECT_TRUE(session.RunsFor(3000));
    long long used = session.CpuTimeMs() - before;
    EXPECT_LT(used, 150) << used << " ms of processor time in a 3 s wait";
    session.Send("n");
    ASSERT_TRUE(session.WaitForRow(kNameRow, kNameQuestion));
    session.Send("\r");
    EXPECT_EQ(session.WaitExit(), 0);
}

// The console's window given a new size: the program draws the whole screen anew at once, with no
// key typed. wine's console on a terminal passes on no resize of the terminal, so the console's
// buffer is resized through the console itself, first larger and then back; wine redraws nothing
// of its own for it, so the dialogue's text comes again only from the program.
TEST_F(WindowsProgram, ConsoleResizeRepaintsWithoutAKey) {
    PtySession session(OnConsole());
    ASSERT_TRUE(ReachNameQuestion(session));
    ASSERT_TRUE(session.WaitQuiet(300));
    const std::pair<int, int> kSizes[] = {{100, 40}, {80, 25}};
    for (const auto& [columns, rows] : kSizes) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        std::size_t mark = session.Bytes().size();
        StartedProgram resize = StartConsoleResize(session, columns, rows);
        bool repainted = session.WaitForBytes(kNameQuestion, mark);
        ProgramRun run = FinishProgram(resize);
        ASSERT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_TRUE(repainted);
        ASSERT_TRUE(session.WaitQuiet(300));
        EXPECT_EQ(session.RowText(1), "Tavrenik TVRNK V1.00");
        EXPECT_EQ(session.RowText(kNameRow), kNameQuestion);
        EXPECT_EQ(session.CursorRow(), kNameRow);
        EXPECT_EQ(session.CursorColumn(), 48);
    }
    session.Send("\r");
    EXPECT_EQ(session.WaitExit(), 0);
}

// The whole registration typed in one write the moment the first row shows: the console's input
// mode is set before the first screen is drawn, so no key is lost, echoed or held for a line.
TEST_F(WindowsProgram, ConsoleTakesARegistrationTypedAheadWhole) {
    PtySession session(OnConsole());
    ASSERT_TRUE(
        session.WaitFor([&] { return !session.RowText(1).empty() && TakesKeysRaw(session); }));
    session.Send("Joe\r1:2/3.4\rC:\\OUT\ry");
    int status = session.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FileBytes(session.Directory() / "POINTS.CTL"),
              "Joe,C:\\OUT\\00020003.PNT\\00000004.HLO\r\n");
    const std::pair<int, const char*> kRows[] = {
        {4, "Enter the users name AS it appears on the BBS? Joe"},
        {6, " Please enter Joe's address. IE 1:234/56.7"},
        {7, "? 1:2/3.4"},
        {9, "Where is you Main OUTBOUND directory? C:\\OUT"},
        {11, "User Name:    Joe"},
        {12, "Outbound:     C:\\OUT\\00020003.PNT\\"},
        {15, "Is this OK? [Y/n]"},
        {17, "Adding to POINTS.CTL...Done"},
    };
    for (const auto& [row, text] : kRows) {
        EXPECT_EQ(session.RowText(row), text) << "row " << row << "\n" << session.ScreenText();
    }
}

}  // namespace
