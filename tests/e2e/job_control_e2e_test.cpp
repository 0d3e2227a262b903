// The program as a job of an interactive shell on a pseudo-terminal: Ctrl-Z and the stop
// signals hand the terminal back to the shell, and fg brings the run back as it was; where no
// shell can continue it, Ctrl-Z rings the bell.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 25;
constexpr int kColumns = 80;

// What the operator sees: every row, the colours of the banner and of the typed answer, and the
// cursor.
struct Screen {
    std::vector<std::string> rows;
    int titleColour = 0;
    int answerColour = 0;
    int cursorRow = 0;
    int cursorColumn = 0;
    int cursorShape = 0;
    bool cursorVisible = false;

    static Screen Of(const PtySession& session) {
        Screen screen;
        for (int row = 1; row <= kRows; ++row) {
            screen.rows.push_back(session.RowText(row));
        }
        screen.titleColour = session.Foreground(1, 1);
        screen.answerColour = session.Foreground(kNameRow, 48);
        screen.cursorRow = session.CursorRow();
        screen.cursorColumn = session.CursorColumn();
        screen.cursorShape = session.CursorShape();
        screen.cursorVisible = session.CursorVisible();
        return screen;
    }
    friend bool operator==(const Screen&, const Screen&) = default;
};

bool RowsHold(const PtySession& session, const std::string& text) {
    for (int row = 1; row <= kRows; ++row) {
        if (session.RowText(row).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool RowIs(const PtySession& session, const std::string& text) {
    for (int row = 1; row <= kRows; ++row) {
        if (session.RowText(row) == text) {
            return true;
        }
    }
    return false;
}

// An interactive bash, without its start files, on the terminal; its prompt is "$ ".
PtySession::Options ShellOptions() {
    PtySession::Options options;
    options.rows = kRows;
    options.columns = kColumns;
    options.program = "/bin/bash";
    options.arguments = {"--norc", "--noprofile", "-i"};
    options.environment = {"PS1=$ ", "HISTFILE=/dev/null", "PROMPT_COMMAND"};
    return options;
}

enum class Stop { CtrlZ, TstpSignal, StopSignal };

struct StopCase {
    const char* name;
    Stop stop;
    bool atConfirmation;  // else while the name is typed
    bool thenBg = false;  // continued in the background before fg
};

// bg: the run goes on in the background and leaves the terminal to the shell, its modes and
// nothing drawn. The shell's own echo of a marker comes after it has continued the job: the job's
// answer to the continue, had it drawn anything, would come before.
void ContinueInTheBackground(PtySession& session, const termios& shellModes) {
    std::size_t atBg = session.Bytes().size();
    session.Type("bg\r");
    session.Type("echo MARK\r");
    ASSERT_TRUE(session.WaitFor([&] {
        for (int row = 1; row <= kRows; ++row) {
            if (session.RowText(row).starts_with("MARK")) {
                return true;
            }
        }
        return false;
    }));
    ASSERT_TRUE(session.WaitQuiet());
    EXPECT_TRUE(SameModes(session.Modes(), shellModes));
    const std::string shown = session.Bytes().substr(atBg);
    EXPECT_EQ(shown.find(kNameQuestion), std::string::npos) << shown;
    EXPECT_EQ(shown.find("\x1b[?7l"), std::string::npos) << shown;  // the run's autowrap off
    EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos) << shown;
}

// The program stopped while the name is typed or at the confirmation: at the stop the terminal
// is the shell's again (its modes, the cursor shown in its own shape, colours and autowrap back),
// except after SIGSTOP, which no program can answer; continued in the background it leaves the
// terminal alone; after fg the screen is the one before the stop, the answer typed so far is
// kept, and the record comes out right.
TEST(JobControl, StoppedRunComesBackAsItWasAfterFg) {
    const StopCase kCases[] = {
        {"Ctrl-Z", Stop::CtrlZ, false},
        {"SIGTSTP from outside", Stop::TstpSignal, false},
        {"SIGSTOP", Stop::StopSignal, false},
        {"Ctrl-Z at the confirmation", Stop::CtrlZ, true},
        {"Ctrl-Z, then bg", Stop::CtrlZ, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PtySession session(ShellOptions());
        ASSERT_TRUE(session.WaitForRow(1, "$")) << session.RowText(1);
        ASSERT_TRUE(session.WaitQuiet());
        termios shellModes = session.Modes();
        session.Type(std::string(TVRNK_BINARY) + "\r");
        ASSERT_TRUE(session.WaitForRow(kNameRow, kNameQuestion)) << session.RowText(kNameRow);
        session.Type("Jo");
        ASSERT_TRUE(session.WaitForRow(kNameRow, std::string(kNameQuestion) + " Jo"));
        if (c.atConfirmation) {
            session.Type("e\r1:2/3\rout\r");
            ASSERT_TRUE(session.WaitForRow(15, "Is this OK? [Y/n]")) << session.RowText(15);
        }
        ASSERT_TRUE(session.WaitQuiet());
        Screen before = Screen::Of(session);
        ASSERT_EQ(before.cursorVisible, !c.atConfirmation);

        pid_t job = session.ForegroundGroup();
        ASSERT_GT(job, 0);
        switch (c.stop) {
            case Stop::CtrlZ:
                session.Send("\x1a");
                break;
            case Stop::TstpSignal:
                kill(-job, SIGTSTP);
                break;
            case Stop::StopSignal:
                kill(-job, SIGSTOP);
                break;
        }
        ASSERT_TRUE(session.WaitFor([&] { return RowsHold(session, "Stopped"); }))
            << session.RowText(kNameRow + 1);
        ASSERT_TRUE(session.WaitQuiet());
        if (c.stop != Stop::StopSignal) {
            EXPECT_TRUE(SameModes(session.Modes(), shellModes));
            EXPECT_TRUE(session.CursorVisible());
            EXPECT_EQ(session.CursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
            EXPECT_EQ(session.Foreground(session.CursorRow(), 1), -1);
            EXPECT_TRUE(session.ProbeAutowrap());
        }
        if (c.thenBg) {
            ContinueInTheBackground(session, shellModes);
        }

        session.Type("fg\r");
        EXPECT_TRUE(session.WaitFor([&] { return Screen::Of(session) == before; }))
            << session.RowText(kNameRow) << "\n"
            << session.RowText(1);
        session.Type(c.atConfirmation ? "y" : "e\r1:2/3\rout\ry");
        ASSERT_TRUE(session.WaitFor([&] { return RowsHold(session, "...Done"); }));
        session.Type("exit\r");
        int status = session.WaitExit();
        EXPECT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(FileBytes(session.Directory() / "POINTS.CTL"), "Joe,OUT\\00020003.HLO\r\n");
    }
}

// Answers piped in while the screen is on the terminal: the terminal keeps its signal keys, for
// the program and for the producer of its answers. Ctrl-Z suspends the pipeline and fg brings it
// back; Ctrl-C breaks the program off (*Break*, 130, no record) and ends the producer too;
// Ctrl-\ quits both. The terminal's modes are the shell's after each.
TEST(ScriptedAtATerminal, SignalKeysReachThePipeline) {
    struct Case {
        const char* name;
        const char* key;
        const char* statuses;
        const char* nameRow;
    };
    const Case kCases[] = {
        {"Ctrl-C", "\x03", "STATUS=130",
         "Enter the users name AS it appears on the BBS? Jo*Break*"},
        {"Ctrl-\\", "\x1c", "STATUS=131", kNameQuestion},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PtySession session(ShellOptions());
        ASSERT_TRUE(session.WaitForRow(1, "$")) << session.RowText(1);
        ASSERT_TRUE(session.WaitQuiet());
        termios shellModes = session.Modes();
        // The program's status is told by a shell that outlives the signal keys; the producer
        // sleeps until they end it, and with it the pipeline.
        session.Type("{ printf Jo; exec sleep 600; } | sh -c 'trap : INT QUIT; " +
                     std::string(TVRNK_BINARY) + "; echo STATUS=$?'\r");
        ASSERT_TRUE(session.WaitForRow(kNameRow, kNameQuestion)) << session.RowText(kNameRow);
        ASSERT_TRUE(session.WaitQuiet());
        Screen before = Screen::Of(session);

        session.Send("\x1a");
        ASSERT_TRUE(session.WaitFor([&] { return RowsHold(session, "Stopped"); }));
        ASSERT_TRUE(session.WaitQuiet());
        EXPECT_TRUE(SameModes(session.Modes(), shellModes));
        session.Type("fg\r");
        ASSERT_TRUE(session.WaitFor([&] { return Screen::Of(session) == before; }))
            << session.RowText(kNameRow);
        ASSERT_TRUE(session.WaitQuiet());

        session.Send(c.key);
        ASSERT_TRUE(session.WaitFor([&] { return RowsHold(session, c.statuses); }))
            << session.RowText(kNameRow + 1);
        ASSERT_TRUE(session.WaitFor([&] { return RowIs(session, "$"); }));
        EXPECT_TRUE(session.RowText(kNameRow).starts_with(c.nameRow)) << session.RowText(kNameRow);
        ASSERT_TRUE(session.WaitQuiet());
        EXPECT_TRUE(SameModes(session.Modes(), shellModes));
        EXPECT_FALSE(fs::exists(session.Directory() / "POINTS.CTL"));
        session.Type("exit\r");
        EXPECT_TRUE(WIFEXITED(session.WaitExit()));
    }
}

// Started as the leader of its own session, as tmux or a board's menu starts it, the run has no
// shell to continue it: Ctrl-Z rings the bell and types nothing.
TEST(JobControl, CtrlZRingsTheBellWhereNoShellCanContinueTheRun) {
    PtySession session;
    ASSERT_TRUE(session.WaitForRow(kNameRow, kNameQuestion));
    session.Type("Jo");
    session.Send("\x1a");
    session.Type("e\r");
    ASSERT_TRUE(session.WaitForRow(6, " Please enter Joe's address. IE 1:234/56.7"))
        << session.RowText(6);
    EXPECT_EQ(session.Bells(), 1);
}

}  // namespace
