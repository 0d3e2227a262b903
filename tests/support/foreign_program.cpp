// The program built for another system beside the one built here: the dialogues they are given
// and what each is expected to show.
#include "support/foreign_program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "support/program_run.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// What stands beside POINTS.CTL in the journal's place before the run.
enum class Beside { Nothing, TornJournal, Directory };

struct Dialogue {
    const char* name;
    std::string input;
    bool pointsIsDirectory;                  // POINTS.CTL cannot be written: a directory
    std::optional<std::string> pointsAfter;  // what POINTS.CTL holds afterwards
    int status;
    const char* errors = "";    // standard error, lines ended by LF; a file's in the system's words
    bool pointsIsFull = false;  // POINTS.CTL a link to a device that is always full
    Beside beside = Beside::Nothing;
};

constexpr char kJournal[] = "POINTS.CTL.tvrnk-journal";

const Dialogue kDialogues[] = {
    {"a registration", "Joe\r\n1:2/3.4\r\nC:\\OUT\ry", false,
     "Joe,C:\\OUT\\00020003.PNT\\00000004.HLO\r\n", 0},
    {"an empty name", "\r\n", false, std::nullopt, 0},
    {"an address asked again", "Ann Lee\r\n1-2-3\r\n2:5020/1042\r\nD:\\MAIL\\OUT\rY", false,
     "Ann Lee,D:\\MAIL\\OUT\\139C0412.HLO\r\n", 0},
    {"n, then y", "Joe\r1:2/3\rC:\\OUT\rnBob\r1:2/4\rC:\\OUT\ry", false,
     "Bob,C:\\OUT\\00020004.HLO\r\n", 0},
    {"input ending in the middle", "Joe\r\n1:2/3", false, std::nullopt, 62,
     "tvrnk: standard input ended inside an answer\n"},
    {"LF line ends", "Joe\n1:2/3\nC:\\OUT\ny\n", false, std::nullopt, 62,
     "tvrnk: standard input ended inside an answer (each answer ends with a carriage return)\n"},
    {"CR LF lines, y", "Joe\r\n1:2/3\r\nC:\\OUT\r\ny\r\n", false, "Joe,C:\\OUT\\00020003.HLO\r\n",
     0},
    {"CR LF lines, n", "Joe\r\n1:2/3\r\nC:\\OUT\r\nn\r\n", false, std::nullopt, 0},
    {"an end-of-file mark in an answer", "Joe\r1:2/3\x1A\rC:\\OUT\ry", false, std::nullopt, 62,
     "tvrnk: standard input ended inside an answer\n"},
    {"POINTS.CTL a directory", "Joe\r\n1:2/3\r\nC:\\OUT\ry", true, std::nullopt, 75,
     "tvrnk: POINTS.CTL: Is a directory\n"},
    {"a full disk", "Joe\r\n1:2/3\r\nC:\\OUT\ry", false, std::nullopt, 61,
     "tvrnk: POINTS.CTL: No space left on device\n", true},
    // A run that died writing its journal left a part of it: it is removed, the line appended.
    {"a torn journal beside POINTS.CTL", "Joe\r1:2/3\rC:\\OUT\ry", false,
     "Joe,C:\\OUT\\00020003.HLO\r\n", 0, "", false, Beside::TornJournal},
    // Anything else in the journal's place is left alone, and the file with it.
    {"a directory in the journal's place", "Joe\r1:2/3\rC:\\OUT\ry", false, "", 75,
     "tvrnk: POINTS.CTL.tvrnk-journal: not a journal of POINTS.CTL; check POINTS.CTL, then remove "
     "it\n",
     false, Beside::Directory},
};

ProgramRun RunIn(const std::vector<std::string>& argv, const fs::path& directory,
                 const Dialogue& dialogue) {
    if (dialogue.pointsIsDirectory) {
        fs::create_directory(directory / "POINTS.CTL");
    }
    if (dialogue.beside == Beside::TornJournal) {
        WriteFile(directory / kJournal, std::string("TVRNKJNL\1\0\0\0", 12));
    } else if (dialogue.beside == Beside::Directory) {
        fs::create_directory(directory / kJournal);
    }
    if (dialogue.pointsIsFull) {
        fs::create_symlink("/dev/full", directory / "POINTS.CTL");
    }
    return RunProgram(argv, directory, dialogue.input);
}

// What a failed run of the foreign program leaves to go by: its end, its standard error and its
// time.
std::string Described(const ProgramRun& run) {
    std::string end = run.signal != 0 ? "signal " + std::to_string(run.signal)
                                      : "exit status " + std::to_string(run.exitStatus);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", run.seconds);
    return end + " after " + seconds + "; standard error:\n" + run.errors;
}

// Standard error as a POSIX reader takes it: CR LF line ends are LF.
std::string WithLfLineEnds(std::string text) {
    std::erase(text, '\r');
    return text;
}

// The system's words differ from system to system; the form of the line does not: the file, a
// colon and a message without a final period.
const std::regex kFileErrorLine("tvrnk: POINTS\\.CTL: [^\n]*[^.\n]\n");

}  // namespace

void ExpectSameRedirectedDialogues(const std::vector<std::string>& foreign) {
    for (const Dialogue& dialogue : kDialogues) {
        SCOPED_TRACE(dialogue.name);
        ScratchDirectory here("native");
        ScratchDirectory there("foreign");
        ProgramRun native = RunIn({TVRNK_BINARY}, here.Path(), dialogue);
        ProgramRun run = RunIn(foreign, there.Path(), dialogue);
        EXPECT_EQ(native.exitStatus, dialogue.status) << Described(native);
        EXPECT_EQ(run.exitStatus, dialogue.status) << Described(run);
        EXPECT_EQ(run.output, native.output) << Described(run);
        EXPECT_FALSE(native.output.empty());
        EXPECT_EQ(native.errors, dialogue.errors);
        if (dialogue.pointsIsDirectory || dialogue.pointsIsFull) {
            EXPECT_TRUE(std::regex_match(WithLfLineEnds(run.errors), kFileErrorLine)) << run.errors;
        } else {
            EXPECT_EQ(WithLfLineEnds(run.errors), dialogue.errors) << Described(run);
        }
        if (dialogue.pointsIsDirectory) {
            EXPECT_TRUE(fs::is_directory(there.Path() / "POINTS.CTL"));
        } else if (!dialogue.pointsIsFull) {
            EXPECT_EQ(FileBytes(here.Path() / "POINTS.CTL"), dialogue.pointsAfter);
            EXPECT_EQ(FileBytes(there.Path() / "POINTS.CTL"), dialogue.pointsAfter);
        }
        if (dialogue.beside != Beside::Nothing) {
            bool left = dialogue.beside == Beside::Directory;
            EXPECT_EQ(fs::exists(here.Path() / kJournal), left);
            EXPECT_EQ(fs::exists(there.Path() / kJournal), left);
        }
    }
}

bool TakesKeysRaw(const PtySession& session) {
    return (session.Modes().c_lflag & (ICANON | ECHO)) == 0;
}

bool ReachNameQuestion(PtySession& session) {
    // Both conditions are tested together on every try, so a screen that is ready before the
    // terminal is raw does not count.
    return session.WaitFor(
        [&] { return session.RowText(kNameRow) == kNameQuestion && TakesKeysRaw(session); });
}

void ReachConfirmation(PtySession& session, const char* address) {
    ASSERT_TRUE(ReachNameQuestion(session));
    EXPECT_EQ(session.Foreground(kNameRow, 1), kBrightBlue);
    session.Send("Joe\r");
    ASSERT_TRUE(session.WaitForRow(7, "?"));
    session.Send(std::string(address) + "\r");
    ASSERT_TRUE(session.WaitForRow(9, "Where is you Main OUTBOUND directory?"));
    session.Send("C:\\OUT\r");
    ASSERT_TRUE(session.WaitForRow(15, "Is this OK? [Y/n]")) << session.RowText(15);
}

void ExpectConsoleRegistration(PtySession& session) {
    // A failed ASSERT in ReachConfirmation returns only from that function; this wrapper stops the
    // caller as well.
    ASSERT_NO_FATAL_FAILURE(ReachConfirmation(session, "1:2/3.4"));
    EXPECT_EQ(session.RowText(11), "User Name:    Joe");
    EXPECT_EQ(session.Foreground(11, 1), kBrightMagenta);
    session.Send("y");
    EXPECT_TRUE(session.WaitForRow(17, "Adding to POINTS.CTL...Done")) << session.RowText(17);
    // The program's end is awaited before POINTS.CTL is read, so the record is complete by then.
    int status = session.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FileBytes(session.Directory() / "POINTS.CTL"),
              "Joe,C:\\OUT\\00020003.PNT\\00000004.HLO\r\n");
}
