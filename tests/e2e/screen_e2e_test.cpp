// The program on a pseudo-terminal: what the operator sees, and the terminal as it is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/running_test.h"
#include "support/test_files.h"

namespace {

constexpr char kBanner[] = "Tavrenik TVRNK V1.00";
constexpr char kAlternateScreen[] = "\x1b[?1049h";

// Types one answer once the program waits at its question.
void Answer(PtySession& session, int row, const char* question, const char* answer) {
    ASSERT_TRUE(session.WaitForRow(row, question)) << session.RowText(row);
    session.Send(answer);
}

TEST(Screen, BannerAndQuestionsInTheirColoursThenSummary) {
    PtySession session;
    ASSERT_TRUE(session.WaitForRow(4, kNameQuestion)) << session.RowText(4);
    EXPECT_EQ(session.RowText(1), kBanner);
    EXPECT_EQ(session.Foreground(1, 1), kBrightRed);
    EXPECT_EQ(session.Background(1, 1), kBlack);
    EXPECT_EQ(session.Background(20, 40), kBlack);  // the cleared screen, on any theme
    EXPECT_EQ(session.Foreground(4, 1), kBrightBlue);
    EXPECT_TRUE(RawModeIsOn(session.Modes()));

    session.Send("Joe\r");
    Answer(session, 7, "?", "1:2/3\r");
    EXPECT_EQ(session.RowText(6), " Please enter Joe's address. IE 1:234/56.7");
    EXPECT_EQ(session.Foreground(6, 2), kBrightGreen);
    Answer(session, 9, "Where is you Main OUTBOUND directory?", "d:\\out\r");
    EXPECT_EQ(session.Foreground(9, 1), kBrightCyan);

    ASSERT_TRUE(session.WaitForRow(15, "Is this OK? [Y/n]")) << session.RowText(15);
    struct Line {
        int row;
        const char* label;
        char32_t firstOfValue;
    };
    constexpr Line kSummary[] = {
        {11, "User Name:", U'J'}, {12, "Outbound:", U'D'}, {13, "Hold File:", U'0'}};
    for (const auto& line : kSummary) {
        SCOPED_TRACE(line.label);
        EXPECT_EQ(session.RowText(line.row).rfind(line.label, 0), 0u);
        EXPECT_TRUE(session.CharAt(line.row, 14) == U' ' || session.CharAt(line.row, 14) == 0);
        EXPECT_EQ(session.CharAt(line.row, 15), line.firstOfValue);
        EXPECT_EQ(session.Foreground(line.row, 15), kBrightMagenta);
    }
    EXPECT_EQ(session.RowText(11), "User Name:    Joe");
    EXPECT_EQ(session.Foreground(15, 1), kBrightMagenta);
}

// The whole registration typed in one write the moment the first row shows: raw mode is on
// before the program's first write, so no key is lost, echoed by the terminal or held for a line.
TEST(Screen, RegistrationTypedAheadOfTheFirstScreenIsTakenWhole) {
    PtySession session;
    ASSERT_TRUE(session.WaitFor([&] { return !session.RowText(1).empty(); }));
    session.Send("Joe\r1:2/3.4\rC:\\OUT\ry");
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(FileBytes(session.Directory() / "POINTS.CTL"),
              "Joe,C:\\OUT\\00020003.PNT\\00000004.HLO\r\n");
    const char* const kRows[] = {
        kBanner,
        "Registers a BBS user as a point and adds the user to POINTS.CTL",
        "",
        "Enter the users name AS it appears on the BBS? Joe",
        "",
        " Please enter Joe's address. IE 1:234/56.7",
        "? 1:2/3.4",
        "",
        "Where is you Main OUTBOUND directory? C:\\OUT",
        "",
        "User Name:    Joe",
        "Outbound:     C:\\OUT\\00020003.PNT\\",
        "Hold File:    00000004.HLO",
        "",
        "Is this OK? [Y/n]",
        "",
        "Adding to POINTS.CTL...Done",
        "",
    };
    for (int row = 1; row <= static_cast<int>(std::size(kRows)); ++row) {
        EXPECT_EQ(session.RowText(row), kRows[row - 1]) << "row " << row;
    }
}

TEST(Screen, NoAtTheConfirmationStartsAgainOnACleanScreen) {
    PtySession session;
    Answer(session, 4, kNameQuestion, "Joe\r");
    Answer(session, 7, "?", "1:2/3\r");
    Answer(session, 9, "Where is you Main OUTBOUND directory?", "d:\\out\r");
    Answer(session, 15, "Is this OK? [Y/n]", "n");
    ASSERT_TRUE(session.WaitFor([&] {
        return session.RowText(4) == kNameQuestion && session.RowText(11).empty();
    })) << session.RowText(11);
    EXPECT_EQ(session.RowText(1), kBanner);
    for (int row : {5, 6, 7, 9, 13, 15}) {
        EXPECT_EQ(session.RowText(row), "") << "row " << row;
    }
    EXPECT_EQ(session.Foreground(1, 1), kBrightRed);
}

TEST(Screen, EmptyNameEndsWithTheTerminalAsItWas) {
    PtySession session;
    Answer(session, 4, kNameQuestion, "\r");
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_EQ(session.RowText(1), kBanner);  // the screen is left as it was
    EXPECT_EQ(session.Bytes().find(kAlternateScreen), std::string::npos);
    // The line editor changed the cursor shape, so the end resets it too, once: the last flush
    // shows the cursor in the user's shape, the restore adds only what it had not done; the
    // keyboard's modes from start are put back last.
    EXPECT_TRUE(
        session.Bytes().ends_with("\x1b[0 q\x1b[m\x1b[J\x1b]112\a\x1b[?7h\x1b[?1;1036;1039r"));
    const std::string& bytes = session.Bytes();
    EXPECT_EQ(bytes.find("\x1b[0 q"), bytes.rfind("\x1b[0 q"));
}

// The first screen asks the terminal for its cursor style; the style it names is the one it gets
// back at the end, and its answer, whole or torn, types nothing. Without an answer, and for an
// answer of 1 (a blinking block in xterm, kitty's answer for no style set): style 0.
TEST(Screen, CursorStyleNamedAtStartIsPutBack) {
    struct Case {
        const char* what;
        std::vector<std::string>
            writes;  // the terminal's, one after another, the answer among them
        const char* style;
    };
    const Case kCases[] = {
        {"answered, keys after it in one write", {"\x1bP1$r2 q\x1b\\Jo"}, "\x1b[2 q"},
        {"answered in two pieces, the escape delay apart",
         {"\x1bP1$r6", " q\x1b\\", "Jo"},
         "\x1b[6 q"},
        {"answered 1", {"\x1bP1$r1 q\x1b\\Jo"}, "\x1b[0 q"},
        {"not answered", {"Jo"}, "\x1b[0 q"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        PtySession session;
        ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
        const std::string& bytes = session.Bytes();
        std::size_t query = bytes.find("\x1bP$q q\x1b\\");
        ASSERT_NE(query, std::string::npos);
        EXPECT_EQ(query, bytes.rfind("\x1bP$q q\x1b\\"));
        EXPECT_LT(query, bytes.find("\x1b[4 q"));  // asked before the underline is set
        for (const std::string& write : c.writes) {
            session.Send(write);
            ASSERT_TRUE(session.WaitQuiet(100));
        }
        ASSERT_TRUE(session.WaitForRow(4, std::string(kNameQuestion) + " Jo"))
            << session.RowText(4);
        session.Send("\x15\r");  // Ctrl-U empties the line: an empty name ends the run
        int status = session.WaitExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_TRUE(bytes.ends_with(std::string(c.style) +
                                    "\x1b[m\x1b[J\x1b]112\a\x1b[?7h\x1b[?1;1036;1039r"))
            << bytes.substr(bytes.size() - 40);
        EXPECT_EQ(bytes.find("\x1b[0 q") != std::string::npos,
                  std::string_view(c.style) == "\x1b[0 q");
    }
}

// The view follows the cursor: at the name question, in column 48, a 40-column window shows the
// question's end from column 29 on.
TEST(Screen, WindowChangeRepaintsTheWholeScreen) {
    PtySession session;
    ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
    ASSERT_TRUE(session.WaitQuiet());
    std::size_t before = session.Bytes().size();
    session.Resize(24, 40);
    ASSERT_TRUE(session.WaitFor([&] { return session.Bytes().size() > before; }));
    ASSERT_TRUE(session.WaitQuiet());
    EXPECT_NE(session.Bytes().find("\x1b[2J", before), std::string::npos);
    EXPECT_EQ(session.RowText(1), "");
    EXPECT_EQ(session.RowText(4), "ppears on the BBS?");
    EXPECT_EQ(session.Foreground(4, 1), kBrightBlue);
    EXPECT_EQ(session.CursorRow(), 4);
    EXPECT_EQ(session.CursorColumn(), 20);
    session.Resize(25, 80);
    ASSERT_TRUE(session.WaitForRow(1, kBanner));
    EXPECT_EQ(session.RowText(4), kNameQuestion);
}

// The shell puts its own modes back while a job is stopped.
TEST(Screen, ContinueSetsTheModesAgainAndRepaints) {
    PtySession session;
    ASSERT_TRUE(session.WaitForRow(4, kNameQuestion));
    ASSERT_TRUE(session.WaitQuiet());
    kill(session.Pid(), SIGSTOP);
    session.SetModes(session.ModesAtStart());
    std::size_t before = session.Bytes().size();
    kill(session.Pid(), SIGCONT);
    ASSERT_TRUE(session.WaitFor(
        [&] { return session.Bytes().find("\x1b[2J", before) != std::string::npos; }));
    ASSERT_TRUE(session.WaitQuiet());
    EXPECT_TRUE(RawModeIsOn(session.Modes()));
    EXPECT_EQ(session.RowText(1), kBanner);
    EXPECT_EQ(session.RowText(4), kNameQuestion);
}

TEST(Screen, RedirectedInputStillLeavesTheTerminalAsItWas) {
    std::string input = TestFile("answers");
    WriteFile(input, "\r");
    PtySession session(PtySession::Options{input, "", 25, 80});
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
    EXPECT_EQ(session.RowText(4), kNameQuestion);
    std::remove(input.c_str());
}

TEST(Screen, RedirectedOutputGetsTheTextWhileTheTerminalIsCleared) {
    std::string output = TestFile("out");
    {
        PtySession session(PtySession::Options{"", output, 25, 80});
        ASSERT_TRUE(
            session.WaitFor([&] { return session.Bytes().find("\x1b[2J") != std::string::npos; }));
        session.Send("\r");
        int status = session.WaitExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
        EXPECT_EQ(session.RowText(1), "");
    }
    std::string text = ReadFile(output);
    EXPECT_EQ(text.rfind(std::string(kBanner) + "\r\n", 0), 0u) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    std::remove(output.c_str());
}

}  // namespace
