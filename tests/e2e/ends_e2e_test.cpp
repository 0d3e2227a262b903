// The program's ends on a pseudo-terminal: the error report and the break with their rows, the
// exit key prompt, the exit status, and the terminal as each end leaves it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>

#include "support/program_run.h"
#include "support/pty_session.h"
#include "support/running_test.h"
#include "support/test_files.h"

namespace {

constexpr char kOutboundQuestion[] = "Where is you Main OUTBOUND directory?";
constexpr char kExitKeyPrompt[] = "Hit any key to return to system";
constexpr int kBreakStatus = 130;
constexpr int kInputPastEndOfFile = 62;

// The call site differs from build to build; its form does not.
const std::regex kEndOfInputReport(
    "Input past end of file in module POINTS   at address ([0-9A-F]{4}:[0-9A-F]{4})");

// The modes as found at start, the cursor shown in the shape and colour it had, the rows below the
// cursor in the terminal's own colours while the dialogue's keep theirs, autowrap on again.
void ExpectTerminalPutBack(PtySession& session) {
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_EQ(session.CursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
    const std::string& bytes = session.Bytes();
    std::size_t grey = bytes.find("\x1b]12;#aaaaaa\a");
    EXPECT_NE(grey, std::string::npos);
    EXPECT_EQ(grey, bytes.rfind("\x1b]12;#aaaaaa\a"));
    std::size_t own = bytes.rfind("\x1b]112\a");
    EXPECT_TRUE(own != std::string::npos && own > grey);
    for (int row = 1; row < session.CursorRow(); ++row) {
        // Standard error's line comes after the terminal is back, in the terminal's colours.
        if (session.RowText(row).starts_with("tvrnk: ")) {
            continue;
        }
        EXPECT_EQ(session.Background(row, 1), kBlack) << "row " << row;
    }
    for (int row = session.CursorRow() + 1; row <= 25; ++row) {
        EXPECT_EQ(session.Background(row, 1), -1) << "row " << row;
        EXPECT_EQ(session.Background(row, 80), -1) << "row " << row;
    }
    EXPECT_TRUE(session.ProbeAutowrap());
}

// Redirected input ends in the middle of the answers; the screen stays on the terminal, so the
// report follows the typed text there, and with no prompt, since input is not the keyboard.
TEST(RunErrorReport, InputPastEndOfFileFollowsTheTypedText) {
    struct Ending {
        const char* name;
        const char* answers;
        const char* lastRow;  // the outbound question's row as the report finds it
    };
    constexpr Ending kEndings[] = {
        {"in the middle of the answer", "Joe\r1:2/3\rd:\\out",
         "Where is you Main OUTBOUND directory? d:\\out"},
        {"before the answer", "Joe\r1:2/3\r", kOutboundQuestion},
    };
    for (const auto& ending : kEndings) {
        SCOPED_TRACE(ending.name);
        std::string input = TestFile("answers");
        WriteFile(input, ending.answers);
        PtySession session(PtySession::Options{input, "", 25, 80});
        int status = session.WaitExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), kInputPastEndOfFile);
        EXPECT_EQ(session.RowText(9), ending.lastRow);
        std::string report = session.RowText(10);
        EXPECT_TRUE(std::regex_match(report, kEndOfInputReport)) << report;
        EXPECT_EQ(session.RowText(11), "tvrnk: standard input ended inside an answer");
        EXPECT_EQ(session.RowText(12), "");
        EXPECT_EQ(session.Bytes().find(kExitKeyPrompt), std::string::npos);
        ExpectTerminalPutBack(session);
        std::remove(input.c_str());
    }
}

// Input from a pipe that has sent nothing yet: the screen already shows the question, and the
// answer's echo, before the program waits for the next bytes.
TEST(RedirectedInput, ScreenIsShownWhileTheProgramWaitsForBytes) {
    std::string fifo = TestFile("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    PtySession session(PtySession::Options{fifo, "", 25, 80});
    int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    EXPECT_TRUE(session.WaitForRow(4, kNameQuestion)) << session.RowText(4);
    ASSERT_EQ(write(writer, "Joe\r", 4), 4);
    EXPECT_TRUE(session.WaitForRow(6, " Please enter Joe's address. IE 1:234/56.7"))
        << session.RowText(6);
    close(writer);
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kInputPastEndOfFile);
    std::remove(fifo.c_str());
}

// Standard output to a reader that goes away: the program ends by SIGPIPE, terminal put back.
TEST(RedirectedOutput, ReaderGoneEndsTheProgramWithTheTerminalPutBack) {
    std::string fifo = TestFile("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader =
        open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the program's only reader
    ASSERT_GE(reader, 0);
    PtySession session(PtySession::Options{"", fifo, 25, 80});
    ASSERT_TRUE(session.WaitQuiet(100));
    close(reader);
    session.Type("Joe\r");
    int status = session.WaitExit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
    ExpectTerminalPutBack(session);
    std::remove(fifo.c_str());
}

// Both streams redirected: the report is the last line of standard output, byte for byte, with
// the same call site as on the terminal.
TEST(RunErrorReport, RedirectedOutputGetsTheSameReport) {
    std::string input = TestFile("answers");
    std::string output = TestFile("out");
    WriteFile(input, "Joe\r1:2/3\rd:\\out");
    std::string onTerminal;
    {
        PtySession session(PtySession::Options{input, "", 25, 80});
        ASSERT_TRUE(WIFEXITED(session.WaitExit()));
        onTerminal = session.RowText(10);
    }
    PtySession session(PtySession::Options{input, output, 25, 80});
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), kInputPastEndOfFile);
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
    std::string text = ReadFile(output);
    std::smatch address;
    ASSERT_TRUE(std::regex_search(onTerminal, address, kEndOfInputReport)) << onTerminal;
    EXPECT_TRUE(
        text.ends_with("Where is you Main OUTBOUND directory? \r\n"
                       "Input past end of file in module POINTS   at address " +
                       address[1].str() + "\r\n"))
        << text;
    EXPECT_EQ(text.find(kExitKeyPrompt), std::string::npos);
    std::remove(input.c_str());
    std::remove(output.c_str());
}

// The call site is the program's, not the run's: two runs that meet the same error report the
// same address.
TEST(RunErrorReport, SameErrorHasTheSameCallSiteFromRunToRun) {
    std::string addresses[2];
    for (std::string& address : addresses) {
        ScratchDirectory scratch("site");
        ProgramRun run = RunProgram({TVRNK_BINARY}, scratch.Path(), "Joe\r1:2/3\rd:\\out");
        EXPECT_EQ(run.exitStatus, kInputPastEndOfFile) << run.errors;
        std::smatch found;
        ASSERT_TRUE(std::regex_search(run.output, found, kEndOfInputReport)) << run.output;
        address = found[1].str();
    }
    EXPECT_EQ(addresses[0], addresses[1]);
}

// The program sleeps in the exit key prompt's pause.
bool InThePause(const PtySession& session) {
    long call = session.BlockedSystemCall();
    return call == SYS_clock_nanosleep || call == SYS_nanosleep;
}

// The program is past the exit key prompt's pause, blocked in its wait for the key, or it ended.
bool PastThePause(const PtySession& session) {
    return session.HasEnded() ||
           (session.Blocked() && session.BlockedSystemCall() >= 0 && !InThePause(session));
}

bool AwaitsTheExitKey(PtySession& session) {
    return session.WaitFor([&] { return PastThePause(session); });
}

// Ctrl-C typed, and Ctrl-Break (SIGINT), while the name is typed. A key typed while the prompt's
// pause lasts is discarded; only a later key ends the program. A key meant for the pause that a
// busy machine delivers after it proves nothing, so the run is tried again.
TEST(BreakStop, NameQuestionBrokenOffThenTheExitKey) {
    struct Break {
        const char* name;
        const char* bytes;  // nullptr: by signal
    };
    constexpr Break kBreaks[] = {
        {"Ctrl-C", "\x03"},
        {"Ctrl-C in kitty's keyboard protocol", "\x1b[99;5u"},
        {"Ctrl-C in xterm's modifyOtherKeys", "\x1b[27;5;99~"},
        {"Ctrl-Break", nullptr},
    };
    constexpr int kAttempts = 10;
    for (const auto& brk : kBreaks) {
        SCOPED_TRACE(brk.name);
        bool typedInThePause = false;
        for (int attempt = 0; attempt < kAttempts && !typedInThePause; ++attempt) {
            PtySession session;
            ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
            session.Type("Joe");
            ASSERT_TRUE(session.WaitForRow(4, std::string(kNameQuestion) + " Joe"));
            if (brk.bytes == nullptr) {
                kill(session.Pid(), SIGINT);
            } else {
                session.Send(brk.bytes);
            }
            ASSERT_TRUE(session.WaitForRow(5, kExitKeyPrompt)) << session.RowText(5);
            ASSERT_TRUE(
                session.WaitFor([&] { return InThePause(session) || PastThePause(session); }));
            session.Type("x");
            // The key is in the terminal's input once the write returns.
            typedInThePause = InThePause(session);
            if (!typedInThePause) {
                continue;
            }
            ASSERT_TRUE(AwaitsTheExitKey(session));
            EXPECT_FALSE(session.HasEnded()) << "a key typed during the pause answered the prompt";
            EXPECT_EQ(session.RowText(4), std::string(kNameQuestion) + " Joe*Break*");
            EXPECT_EQ(session.RowText(6), "");
            session.Type("y");
            int status = session.WaitExit();
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), kBreakStatus);
            EXPECT_EQ(session.RowText(5), kExitKeyPrompt);  // the key is not shown
            EXPECT_EQ(session.CursorRow(), 6);              // after the CR LF that follows the key
            ExpectTerminalPutBack(session);
        }
        EXPECT_TRUE(typedInThePause) << "no key came within the pause in " << kAttempts << " runs";
    }
}

// Answers the three questions and waits at the confirmation, cursor hidden.
void ReachConfirmation(PtySession& session) {
    ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
    session.Type("Joe\r");
    ASSERT_TRUE(session.WaitForRow(7, "?"));
    session.Type("1:2/3\r");
    ASSERT_TRUE(session.WaitForRow(9, kOutboundQuestion));
    session.Type("d:\\out\r");
    ASSERT_TRUE(session.WaitForRow(15, "Is this OK? [Y/n]"));
    ASSERT_TRUE(session.WaitQuiet());
}

// On the terminal, a pass rejected with n and then an accepted one append exactly one line.
TEST(PointsFile, RejectedThenAcceptedPassAppendsOneLine) {
    PtySession session;
    ReachConfirmation(session);
    session.Type("n");
    ReachConfirmation(session);
    session.Type("y");
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.RowText(17), "Adding to POINTS.CTL...Done");
    EXPECT_EQ(ReadFile((session.Directory() / "POINTS.CTL").string()),
              "Joe,D:\\OUT\\00020003.HLO\r\n");
}

// A run-time error with both streams on the terminal: POINTS.CTL cannot be opened. The report
// follows "Adding to POINTS.CTL..." on the next row, then an empty row and the exit key prompt.
TEST(RunErrorReport, FileErrorOnTheTerminalWaitsForTheExitKey) {
    PtySession session;
    std::filesystem::create_directory(session.Directory() / "POINTS.CTL");
    ReachConfirmation(session);
    session.Type("y");
    ASSERT_TRUE(session.WaitForRow(20, kExitKeyPrompt)) << session.RowText(20);
    EXPECT_EQ(session.RowText(17), "Adding to POINTS.CTL...");
    EXPECT_TRUE(std::regex_match(
        session.RowText(18),
        std::regex("Path/File access error in module POINTS   at address [0-9A-F]{4}:[0-9A-F]{4}")))
        << session.RowText(18);
    EXPECT_EQ(session.RowText(19), "");
    ASSERT_TRUE(AwaitsTheExitKey(session));
    session.Type("x");
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 75);
    EXPECT_TRUE(std::filesystem::is_directory(session.Directory() / "POINTS.CTL"));
    ExpectTerminalPutBack(session);
    // Standard error's line comes once the terminal is back, after the key, below the prompt.
    const std::string& bytes = session.Bytes();
    std::size_t line = bytes.find("tvrnk: POINTS.CTL: Is a directory\r\n");
    ASSERT_NE(line, std::string::npos);
    EXPECT_GT(line, bytes.rfind(kExitKeyPrompt));
    std::size_t cursorColourBack = bytes.rfind("\x1b]112\a");
    ASSERT_NE(cursorColourBack, std::string::npos);
    EXPECT_GT(line, cursorColourBack);
    EXPECT_EQ(session.RowText(21), "tvrnk: POINTS.CTL: Is a directory");
}

// On a 24-row window the exit key prompt lands on the grid's bottom row, below the window: the
// terminal then shows the rows that end at the cursor, so the report and the prompt are seen.
TEST(RunErrorReport, ExitKeyPromptIsSeenOnA24RowWindow) {
    PtySession session(PtySession::Options{"", "", 24, 80});
    std::filesystem::create_directory(session.Directory() / "POINTS.CTL");
    ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
    for (int refused = 0; refused < 3; ++refused) {
        session.Type("a,b\r");
        ASSERT_TRUE(session.WaitForRow(7 + 3 * refused, kNameQuestion));
    }
    session.Type("Joe\r");
    ASSERT_TRUE(session.WaitForRow(16, "?"));
    session.Type("1:2/3\r");
    ASSERT_TRUE(session.WaitForRow(18, kOutboundQuestion));
    session.Type("d:\\out\r");
    ASSERT_TRUE(session.WaitForRow(23, "Is this OK? [Y/n]"));
    session.Type("y");
    ASSERT_TRUE(session.WaitForRow(24, kExitKeyPrompt)) << session.RowText(24);
    EXPECT_EQ(session.RowText(21), "Adding to POINTS.CTL...");
    EXPECT_TRUE(std::regex_match(
        session.RowText(22),
        std::regex("Path/File access error in module POINTS   at address [0-9A-F]{4}:[0-9A-F]{4}")))
        << session.RowText(22);
    EXPECT_EQ(session.RowText(23), "");
    ASSERT_TRUE(AwaitsTheExitKey(session));
    session.Type("x");
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 75);
}

// The ends not covered with the screen: a confirmed pass, and signals in each of the two waits,
// the line editor's (underline cursor) and the confirmation's (cursor hidden). Each puts back
// the colours and autowrap, after the run's modes, on the screen it drew on, never another.
TEST(EveryEnd, PutsTheTerminalBack) {
    struct End {
        const char* name;
        bool atConfirmation;
        int signal;  // 0: the key y
    };
    constexpr End kEnds[] = {
        {"confirmed pass", true, 0},
        {"SIGHUP at the name question", false, SIGHUP},
        {"SIGTERM at the name question", false, SIGTERM},
        {"SIGHUP at the confirmation", true, SIGHUP},
        {"SIGTERM at the confirmation", true, SIGTERM},
    };
    for (const auto& end : kEnds) {
        SCOPED_TRACE(end.name);
        PtySession session;
        if (end.atConfirmation) {
            ReachConfirmation(session);
            ASSERT_FALSE(session.CursorVisible());
        } else {
            ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
            ASSERT_TRUE(session.WaitQuiet());
            ASSERT_EQ(session.CursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
        }
        ASSERT_TRUE(RawModeIsOn(session.Modes()));
        std::size_t before = session.Bytes().size();
        if (end.signal == 0) {
            session.Type("y");
        } else {
            kill(session.Pid(), end.signal);
        }
        int status = session.WaitExit();
        if (end.signal == 0) {
            ASSERT_TRUE(WIFEXITED(status)) << status;
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), end.signal);
        }
        std::string after = session.Bytes().substr(before);
        EXPECT_NE(after.find("\x1b[m"), std::string::npos) << after;
        EXPECT_NE(after.find("\x1b[?7h"), std::string::npos) << after;
        EXPECT_EQ(session.Bytes().find("\x1b[?1049h"), std::string::npos);  // no other screen
        ExpectTerminalPutBack(session);
    }
}

// Every signal whose default action ends the process, sent while the line editor waits: the
// terminal is put back, modes and screen, before the signal ends the process. (SIGXFSZ is
// ignored for the run: a file grown past its limit is a failed write, reported.)
TEST(EveryEnd, EachEndingSignalPutsTheTerminalBackFirst) {
    const int kSignals[] = {SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
                            SIGTRAP, SIGSTKFLT, SIGPWR,  SIGIO,     SIGSEGV, SIGBUS,  SIGILL,
                            SIGFPE,  SIGABRT,   SIGQUIT, SIGRTMIN,  SIGRTMAX};
    for (int signal : kSignals) {
        SCOPED_TRACE(strsignal(signal));
        PtySession session;
        ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
        session.Type("Jo");
        ASSERT_TRUE(session.WaitForRow(4, std::string(kNameQuestion) + " Jo"));
        ASSERT_TRUE(session.WaitQuiet());
        kill(session.Pid(), signal);
        int status = session.WaitExit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        ExpectTerminalPutBack(session);
    }
}

// The window closes while the program waits, its output going to a file or to the terminal: it
// ends as a hangup ends it, at once and without spinning, and adds nothing to a file. With SIGHUP
// ignored only the terminal's end of input tells it.
TEST(ClosedTerminal, EndsAtOnceAndWritesNothingMore) {
    struct Closing {
        const char* name;
        bool atConfirmation;
        bool hangupIgnored;
        bool outputToFile = true;
    };
    constexpr Closing kClosings[] = {
        {"name question", false, false},
        {"name question, SIGHUP ignored", false, true},
        {"confirmation", true, false},
        {"confirmation, SIGHUP ignored", true, true},
        {"name question, output on the terminal", false, false, false},
        {"name question, output on the terminal, SIGHUP ignored", false, true, false},
    };
    for (const auto& closing : kClosings) {
        SCOPED_TRACE(closing.name);
        std::string output = closing.outputToFile ? TestFile("out") : "";
        PtySession::Options options{"", output, 25, 80};
        options.hangupIgnored = closing.hangupIgnored;
        PtySession session(options);
        if (closing.outputToFile) {
            // The screen is drawn on the terminal, the dialogue's text goes to the file.
            ASSERT_TRUE(session.WaitFor([&] {
                return ReadFile(output).ends_with(
                    "Enter the users name AS it appears on the BBS? ");
            }));
        } else {
            ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
        }
        if (closing.atConfirmation) {
            session.Type("Joe\r1:2/3\rd:\\out\r");
            ASSERT_TRUE(session.WaitFor(
                [&] { return ReadFile(output).ends_with("Is this OK? [Y/n]\r\n"); }));
        }
        ASSERT_TRUE(session.WaitQuiet(100));
        std::string before = closing.outputToFile ? ReadFile(output) : "";
        session.CloseTerminal();
        int status = session.WaitExit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGHUP);
        EXPECT_LT(session.CpuTimeAtExitMs(), 200) << "ms of processor time in the whole run";
        if (closing.outputToFile) {
            EXPECT_EQ(ReadFile(output), before);
            std::remove(output.c_str());
        }
    }
}

}  // namespace
