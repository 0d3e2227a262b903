// The command line on a pseudo-terminal: --help and --version answer on standard output and
// leave the terminal alone; other arguments still start the dialogue.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/running_test.h"
#include "support/test_files.h"

namespace {

constexpr char kUsageLine[] = "Usage: tvrnk [OPTION]... [ARGUMENT]...";
constexpr char kVersionLine[] = "tvrnk " TVRNK_PROJECT_VERSION;

PtySession::Options WithArguments(std::vector<std::string> arguments, std::string output = "") {
    PtySession::Options options;
    options.outputFile = std::move(output);
    options.arguments = std::move(arguments);
    return options;
}

// Standard output to a file: the text is all there, and the terminal got not one byte.
TEST(CommandLine, HelpAndVersionGoToStandardOutputAndNothingToTheTerminal) {
    struct Case {
        std::vector<std::string> arguments;
        const char* firstLine;
    };
    const Case kCases[] = {
        {{"--help"}, kUsageLine},
        {{"-h"}, kUsageLine},
        {{"--version"}, kVersionLine},
        {{"-V"}, kVersionLine},
        {{"2", "C:\\BBS\\DOOR.SYS", "--version"}, kVersionLine},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.arguments.back());
        std::string output = TestFile("out");
        PtySession session(WithArguments(c.arguments, output));
        int status = session.WaitExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::string text = ReadFile(output);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.firstLine);
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(session.Bytes(), "");
        EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
        std::remove(output.c_str());
    }
}

// On the terminal the text is plain lines: no colour, cursor or mode codes, the modes as found.
TEST(CommandLine, HelpOnTheTerminalIsPlainText) {
    PtySession session(WithArguments({"--help"}));
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(session.RowText(1), kUsageLine);
    const std::string& bytes = session.Bytes();
    EXPECT_EQ(bytes.rfind(std::string(kUsageLine) + "\r\n", 0), 0U) << bytes;
    for (char byte : bytes) {
        EXPECT_TRUE((byte >= ' ' && byte <= '~') || byte == '\r' || byte == '\n')
            << static_cast<int>(byte);
    }
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
    EXPECT_TRUE(session.CursorVisible());
}

// A board's menu passes a node number and a drop file: the dialogue starts as without them.
TEST(CommandLine, OtherArgumentsStillStartTheDialogue) {
    PtySession session(WithArguments({"5", "C:\\BBS\\DOOR.SYS", "-x"}));
    ASSERT_TRUE(session.WaitForRow(1, "Tavrenik TVRNK V1.00")) << session.RowText(1);
    ASSERT_TRUE(session.WaitForRow(4, "Enter the users name AS it appears on the BBS?"))
        << session.RowText(4);
    session.Type("\r");
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
}

// A text that cannot be written is reported on standard error, with a failing status.
TEST(CommandLine, UnwritableOutputIsReportedWithStatusOne) {
    PtySession session(WithArguments({"--version"}, "/dev/full"));
    int status = session.WaitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(session.Bytes(), "tvrnk: write error: No space left on device\r\n");
}

}  // namespace
