// The line that a confirmed pass appends to POINTS.CTL, and what the screen shows meanwhile.
#include "registration/point_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/screen_output.h"
#include "fakes/fake_terminal.h"

namespace {

// Runs AppendPointEntry on a fake terminal and then checks the exit status, the bytes of the file
// and the rows of the screen. Each run clears the screen, appends one record and ends the program.
// One test covers appends that succeed, the other a disk without room for the record.
constexpr char kPath[] = "/bbs/POINTS.CTL";

TEST(AppendPointEntry, AppendsNameCommaAndHoldPathInCapitals) {
    struct Case {
        const char* userName;
        const char* holdDir;
        const char* holdFile;
        std::optional<std::string> before;
        const char* after;
    };
    // Only the path is put in capitals; the name stays as typed, and a comma in it is neither
    // quoted nor removed. A record equal to an existing one is appended again.
    const Case kCases[] = {
        {"New User", "d:\\mailer\\out\\00EA0038.PNT\\", "00000007.HLO", std::nullopt,
         "New User,D:\\MAILER\\OUT\\00EA0038.PNT\\00000007.HLO\r\n"},
        {"Smith, john", "c:\\Fido\\Out.002\\", "00EA0038.HLO", "Ann,C:\\A.HLO\r\n",
         "Ann,C:\\A.HLO\r\nSmith, john,C:\\FIDO\\OUT.002\\00EA0038.HLO\r\n"},
        {"joe", "e:\\out\\", "00EA0038.HLO", "joe,E:\\OUT\\00EA0038.HLO\r\n",
         "joe,E:\\OUT\\00EA0038.HLO\r\njoe,E:\\OUT\\00EA0038.HLO\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.userName);
        FakeTerminal terminal;
        // Without earlier contents no file is added, so that case also checks that the append
        // creates it.
        if (c.before) {
            terminal.files.AddFile(kPath, *c.before);
        }
        HoldLocation hold;
        hold.holdDir = c.holdDir;
        hold.holdFile = c.holdFile;
        int status = terminal.Run([&](Console& console) {
            ClearScreen(console);
            AppendPointEntry(console, c.userName, hold);
            EndProgram();
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(terminal.files.Contents(kPath), c.after);
        EXPECT_EQ(RowText(terminal.screen, 1), "");
        EXPECT_EQ(RowText(terminal.screen, 2), "Adding to POINTS.CTL...Done");
        EXPECT_EQ(terminal.console.state.cursorRow, 4);
        EXPECT_EQ(terminal.console.state.cursorColumn, 1);
    }
}

TEST(AppendPointEntry, FullDiskReportFollowsOnTheNextRowWithoutDone) {
    FakeTerminal terminal;
    terminal.files.AddFile(kPath, "Ann,C:\\A.HLO\r\n");
    // Too little for the 25 characters of the record, yet enough for "Joe,". The file must come
    // out unchanged, without such a partial record.
    terminal.files.spaceLeft = 4;
    // Supplies a key once the keyboard runs empty, so the report's wait for a key can end.
    terminal.keyboard.onEmpty = [](FakeKeyboard& keys) { keys.Type("x"); };
    HoldLocation hold;
    hold.holdDir = "d:\\out\\";
    hold.holdFile = "00EA0038.HLO";
    int status = terminal.Run([&](Console& console) {
        ClearScreen(console);
        AppendPointEntry(console, "Joe", hold);
        EndProgram();
    });
    EXPECT_EQ(status, 61);
    EXPECT_EQ(terminal.files.Contents(kPath), "Ann,C:\\A.HLO\r\n");
    EXPECT_EQ(RowText(terminal.screen, 2), "Adding to POINTS.CTL...");
    // rfind from position 0 tests only the beginning of the row, leaving the address that follows
    // unchecked.
    EXPECT_EQ(RowText(terminal.screen, 3).rfind("Disk full in module POINTS   at address ", 0), 0u);
    EXPECT_EQ(RowText(terminal.screen, 5), "Hit any key to return to system");
}

}  // namespace
