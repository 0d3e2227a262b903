// The program on a terminal that is not its controlling terminal, as board software starts a door
// on a pseudo-terminal of its own, or setsid from a shell: the terminal on standard input and
// output is the console all the same, the dialogue is drawn and typed there, and no job control
// applies.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "support/pty_session.h"
#include "support/test_files.h"

namespace {

struct SessionCase {
    const char* name;
    // Started through setsid -w from the terminal's own session, whose terminal it cannot take;
    // else leading a session of its own with none, where it takes the terminal.
    bool throughSetsid;
};

PtySession::Options OptionsFor(const SessionCase& c) {
    PtySession::Options options;
    if (c.throughSetsid) {
        options.program = "/usr/bin/setsid";
        options.arguments = {"-w", TVRNK_BINARY};
    } else {
        options.controllingTerminal = false;
    }
    return options;
}

// The screen drawn in its colours, a name typed with Enter, Ctrl-Z ringing the bell, a window
// change repainted (by SIGWINCH once the terminal is the run's, at the next key where it cannot
// be), and the record written with the terminal's modes back as they were.
TEST(NoControllingTerminal, TerminalOnBothStreamsIsTheConsole) {
    const SessionCase kCases[] = {
        {"leading a session without a terminal", false},
        {"setsid -w from the terminal's session", true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PtySession session(OptionsFor(c));
        ASSERT_TRUE(session.WaitForRow(kNameRow, kNameQuestion)) << session.RowText(kNameRow);
        EXPECT_EQ(session.Foreground(1, 1), kBrightRed);
        EXPECT_EQ(session.Foreground(kNameRow, 1), kBrightBlue);
        session.Type("Jo");
        ASSERT_TRUE(session.WaitForRow(kNameRow, std::string(kNameQuestion) + " Jo"));
        EXPECT_EQ(session.Foreground(kNameRow, 48), kBrightBlue);
        session.Send("\x1a");
        ASSERT_TRUE(session.WaitFor([&] { return session.Bells() == 1; }));

        ASSERT_TRUE(session.WaitQuiet());
        std::size_t before = session.Bytes().size();
        session.Resize(25, 60);
        if (c.throughSetsid) {
            session.Type("e");
        }
        ASSERT_TRUE(session.WaitFor([&] {
            return session.Bytes().find("\x1b[2J", before) != std::string::npos;
        })) << session.RowText(kNameRow);
        if (!c.throughSetsid) {
            session.Type("e");
        }
        ASSERT_TRUE(session.WaitFor([&] { return session.RowText(kNameRow).ends_with("Joe"); }))
            << session.RowText(kNameRow);

        session.Type("\r1:2/3\rout\ry");
        int status = session.WaitExit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(FileBytes(session.Directory() / "POINTS.CTL"), "Joe,OUT\\00020003.HLO\r\n");
        EXPECT_TRUE(SameModes(session.Modes(), session.ModesAtStart()));
    }
}

}  // namespace
