// The Windows program, tvrnk.exe, under wine: the same redirected dialogues as the program built
// here, compared byte for byte, and the console on a pseudo-terminal read through libvterm.
// Run by `make test-windows`, which names the program in TVRNK_WINDOWS_BINARY.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// The name question's row as it reads with nothing typed: trailing blanks do not count.
constexpr char kNamePrompt[] = "Enter the users name AS it appears on the BBS?";
constexpr int kNameRow = 4;
constexpr int kBreakStatus = 130;

// Wine's console puts the terminal in raw mode from a thread of its own, which the program's
// first wait on the console input starts before the first screen is drawn but cannot wait for;
// keys typed before that thread has run are echoed and held for a line by the terminal itself,
// on a busy machine even after the first screen shows. So keys wait for it too.
bool TakesKeysRaw(const PtySession& session) {
    return (session.Modes().c_lflag & (ICANON | ECHO)) == 0;
}

// The first screen shows the name question, and the terminal takes keys raw.
bool ReachNameQuestion(PtySession& session) {
    return session.WaitFor(
        [&] { return session.RowText(kNameRow) == kNamePrompt && TakesKeysRaw(session); });
}

std::string WindowsBinary() {
    const char* binary = std::getenv("TVRNK_WINDOWS_BINARY");
    return binary == nullptr ? std::string() : fs::absolute(binary).string();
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

    std::string binary_;
};

struct Dialogue {
    const char* name;
    std::string input;
    bool pointsIsDirectory;                  // POINTS.CTL cannot be written: a directory
    std::optional<std::string> pointsAfter;  // what POINTS.CTL holds afterwards
    int status;
};

const Dialogue kDialogues[] = {
    {"a registration", "Joe\r\n1:2/3.4\r\nC:\\OUT\ry", false,
     "Joe,C:\\OUT\\00020003.PNT\\00000004.HLO\r\n", 0},
    {"an empty name", "\r\n", false, std::nullopt, 0},
    {"an address asked again", "Ann Lee\r\n1-2-3\r\n2:5020/1042\r\nD:\\MAIL\\OUT\rY", false,
     "Ann Lee,D:\\MAIL\\OUT\\139C0412.HLO\r\n", 0},
    {"n, then y", "Joe\r1:2/3\rC:\\OUT\rnBob\r1:2/4\rC:\\OUT\ry", false,
     "Bob,C:\\OUT\\00020004.HLO\r\n", 0},
    {"input ending in the middle", "Joe\r\n1:2/3", false, std::nullopt, 62},
    {"POINTS.CTL a directory", "Joe\r\n1:2/3\r\nC:\\OUT\ry", true, std::nullopt, 75},
};

ProgramRun RunIn(const std::vector<std::string>& argv, const fs::path& directory,
                 const Dialogue& dialogue) {
    if (dialogue.pointsIsDirectory) {
        fs::create_directory(directory / "POINTS.CTL");
    }
    return RunProgram(argv, directory, dialogue.input);
}

// Both programs answer every dialogue with the same bytes on standard output, the same exit
// status and the same POINTS.CTL.
TEST_F(WindowsProgram, RedirectedDialoguesMatchTheProgramBuiltHere) {
    for (const Dialogue& dialogue : kDialogues) {
        SCOPED_TRACE(dialogue.name);
        ScratchDirectory here("tvrnk-native");
        ScratchDirectory windows("tvrnk-wine");
        ProgramRun native = RunIn({TVRNK_BINARY}, here.Path(), dialogue);
        ProgramRun wine = RunIn({TVRNK_WINE_RUN, binary_}, windows.Path(), dialogue);
        EXPECT_EQ(native.exitStatus, dialogue.status);
        EXPECT_EQ(wine.exitStatus, dialogue.status);
        EXPECT_EQ(wine.output, native.output);
        EXPECT_FALSE(native.output.empty());
        if (dialogue.pointsIsDirectory) {
            EXPECT_TRUE(fs::is_directory(windows.Path() / "POINTS.CTL"));
        } else {
            EXPECT_EQ(FileBytes(here.Path() / "POINTS.CTL"), dialogue.pointsAfter);
            EXPECT_EQ(FileBytes(windows.Path() / "POINTS.CTL"), dialogue.pointsAfter);
        }
    }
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
        std::string row = std::string(kNamePrompt) + " " + step.shown;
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
    ASSERT_TRUE(session.WaitForRow(kNameRow, std::string(kNamePrompt) + " Joe"));
    session.Send("\003");
    EXPECT_TRUE(session.WaitForRow(kNameRow, std::string(kNamePrompt) + " Joe*Break*"))
        << session.RowText(kNameRow);
    EXPECT_TRUE(session.WaitForRow(kNameRow + 1, "Hit any key to return to system"))
        << session.RowText(kNameRow + 1);
    ASSERT_TRUE(session.WaitQuiet(300));
    session.Send("x");
    int status = session.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kBreakStatus) << status;
    EXPECT_FALSE(fs::exists(session.Directory() / "POINTS.CTL"));
}

// A whole registration on the console: the summary in magenta, "Done", and the record.
TEST_F(WindowsProgram, ConsoleRegistrationWritesTheRecord) {
    PtySession session(OnConsole());
    ASSERT_TRUE(ReachNameQuestion(session));
    session.Send("Joe\r");
    ASSERT_TRUE(session.WaitForRow(7, "?"));
    session.Send("1:2/3.4\r");
    ASSERT_TRUE(session.WaitForRow(9, "Where is you Main OUTBOUND directory?"));
    session.Send("C:\\OUT\r");
    ASSERT_TRUE(session.WaitForRow(15, "Is this OK? [Y/n]")) << session.RowText(15);
    EXPECT_EQ(session.RowText(11), "User Name:    Joe");
    EXPECT_EQ(session.Foreground(11, 1), kBrightMagenta);
    session.Send("y");
    EXPECT_TRUE(session.WaitForRow(17, "Adding to POINTS.CTL...Done")) << session.RowText(17);
    int status = session.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FileBytes(session.Directory() / "POINTS.CTL"),
              "Joe,C:\\OUT\\00020003.PNT\\00000004.HLO\r\n");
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
