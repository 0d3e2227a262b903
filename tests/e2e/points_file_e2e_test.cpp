// The program itself appending to POINTS.CTL in a directory of its own: whole passes, faults of
// the real file system, and many runs at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the built program as a child process with scripted answers on standard input, then judges
// it from outside by exit status, output, standard error and what stands at POINTS.CTL. The
// fixture gives a test its own scratch directory and the Start and Run helpers; cases looped
// within one test share that directory, so whatever a case leaves there has to go before the next.
// In the answers a carriage return ends each of the three texts, while the final y is a single key
// without one. The expected hold file name comes from the address in hexadecimal: 234 is 00EA and
// 56 is 0038, giving 00EA0038.HLO.
constexpr char kAnswers[] = "Joe\r1:234/56\rd:\\mailer\\out\ry";

// What POINTS.CTL is, for comparing before and after: its kind, and its bytes or target.
std::string Snapshot(const fs::path& path) {
    // symlink_status does not follow a link, so the link to /dev/full is compared by its target
    // and its endless contents are not read.
    auto status = fs::symlink_status(path);
    if (fs::is_symlink(status)) {
        return "link to " + fs::read_symlink(path).string();
    }
    if (fs::is_directory(status)) {
        // Only the number of entries is kept, enough to show that nothing was put into the
        // directory.
        return "directory of " + std::to_string(std::distance(fs::directory_iterator(path), {}));
    }
    if (!fs::exists(status)) {
        return "absent";
    }
    std::ostringstream text;
    // The permission bits are part of the text, so a run that changed the mode but not the bytes
    // would still show as a difference.
    text << "file " << std::oct << static_cast<int>(status.permissions()) << ": " << ReadFile(path);
    return text.str();
}

struct PointsFileProcess : ::testing::Test {
    PointsFileProcess() {
        // Reachable for the unprivileged runs too.
        fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    }

    // Starts the program with answers on standard input.
    StartedProgram Start(const std::string& answers, const RunOptions& options = {}) {
        return StartProgram({TVRNK_BINARY}, directory, answers, options);
    }

    ProgramRun Run(const std::string& answers, const RunOptions& options = {}) {
        // Waits for the program before returning; a test that needs runs to overlap calls Start
        // itself.
        return FinishProgram(Start(answers, options));
    }

    fs::path points() const { return directory / "POINTS.CTL"; }

    // Must stay declared before directory, which refers to its path: members are initialized in
    // declaration order.
    ScratchDirectory scratch{"points"};
    const fs::path& directory = scratch.Path();
};

// The hold file's name stands in the pattern as any eight hexadecimal digits.
TEST_F(PointsFileProcess, ConfirmedPassAppendsExactlyOneLine) {
    struct Case {
        const char* name;
        const char* answers;
    };
    // In the second case the n rejects the first set and Joe follows it directly, since the
    // confirmation takes one key. Only Joe's line may then be in the file.
    constexpr Case kCases[] = {
        {"accepted at once", kAnswers},
        {"rejected, then accepted", "Ann\r2:5020/1\rc:\\out\rnJoe\r1:234/56\rd:\\mailer\\out\ry"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The program appends, so a line from the previous case would break the exact comparison
        // below.
        fs::remove(points());
        ProgramRun run = Run(c.answers);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_NE(run.output.find("\r\nAdding to POINTS.CTL...Done\r\n\r\n"), std::string::npos);
        EXPECT_EQ(ReadFile(points()), "Joe,D:\\MAILER\\OUT\\00EA0038.HLO\r\n");
        EXPECT_EQ(run.errors, "");
    }
}

// A Ctrl-Z byte in a piped answer ends the input there, so no record holds it: an earlier record
// can never become the append point of a later run and be written over.
TEST_F(PointsFileProcess, EndOfFileMarkInAnAnswerNeverReachesTheFile) {
    EXPECT_EQ(Run("First\r1:2/3\rout\ry").exitStatus, 0);
    // Status 62 is the end of input inside an answer. This run adds nothing, so Third's line must
    // follow First's directly.
    EXPECT_EQ(Run("Jo\x1A\re\r1:2/3\rout\ry").exitStatus, 62);
    EXPECT_EQ(Run("Third\r1:2/3\rout\ry").exitStatus, 0);
    EXPECT_EQ(ReadFile(points()), "First,OUT\\00020003.HLO\r\nThird,OUT\\00020003.HLO\r\n");
}

TEST_F(PointsFileProcess, FaultsAreReportedAndLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        RunOptions options;
        int status;
        const char* message;
        const char* errors;  // standard error: the file and the system's words
    };
    // Each record is 35 bytes, so the loop stops at 118 records, 4130 bytes.
    const std::string oldLines = [] {
        std::string lines;
        while (lines.size() < 4096) {
            lines += "Old User,C:\\OUTBOUND\\00010002.HLO\r\n";
        }
        return lines;
    }();
    // With a limit of oldLines.size() + 5, only 5 bytes of the new 32-byte line fit, so the write
    // starts and is cut short; with oldLines.size() not one byte fits. The read-only case runs
    // unprivileged because root is not held back by permission bits.
    const Case kCases[] = {
        {"a directory",
         [](const fs::path& p) { fs::create_directory(p); },
         {},
         75,
         "Path/File access error",
         "tvrnk: POINTS.CTL: Is a directory\n"},
        {"read-only",
         [&](const fs::path& p) {
             WriteFile(p, oldLines);
             fs::permissions(
                 p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         {.unprivileged = true},
         75,
         "Path/File access error",
         "tvrnk: POINTS.CTL: Permission denied\n"},
        {"a link to a full device",
         [](const fs::path& p) { fs::create_symlink("/dev/full", p); },
         {},
         61,
         "Disk full",
         "tvrnk: POINTS.CTL: No space left on device\n"},
        {"size limit cuts the write short",
         [&](const fs::path& p) { WriteFile(p, oldLines); },
         {.fileSize = oldLines.size() + 5},
         61,
         "Disk full",
         "tvrnk: POINTS.CTL: File too large\n"},
        {"size limit reached already",
         [&](const fs::path& p) { WriteFile(p, oldLines); },
         {.fileSize = oldLines.size()},
         61,
         "Disk full",
         "tvrnk: POINTS.CTL: File too large\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a directory, a file or a link; for a link this removes
        // the link and not its target.
        fs::remove_all(points());
        c.setUp(points());
        // Taken after setUp and before the run, so the comparison at the end covers the program's
        // doing alone.
        const std::string before = Snapshot(points());
        ProgramRun run = Run(kAnswers, c.options);
        EXPECT_EQ(run.exitStatus, c.status);
        // The address may be any two groups of four hexadecimal digits. The messages go in
        // unescaped, as none holds a character special to a regular expression.
        std::regex report(std::string("Adding to POINTS\\.CTL\\.\\.\\.\r\n") + c.message +
                          " in module POINTS   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");
        EXPECT_TRUE(std::regex_search(run.output, report)) << run.output;
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_EQ(Snapshot(points()), before);
    }
}

// Answers that end inside one: standard output's report as always, and standard error says what
// ended, with the hint where the answers had line feeds but no carriage return.
TEST_F(PointsFileProcess, InputsEndIsExplainedOnStandardError) {
    struct Case {
        const char* name;
        const char* answers;
        const char* errors;
    };
    // The second case has a line feed too, but its carriage return finished the first answer, so
    // no hint is expected.
    constexpr Case kCases[] = {
        {"LF line ends", "Joe\n1:234/56\nd:\\mailer\\out\ny\n",
         "tvrnk: standard input ended inside an answer (each answer ends with a carriage "
         "return)\n"},
        {"cut short", "Joe\r\n1:234/56", "tvrnk: standard input ended inside an answer\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = Run(c.answers);
        EXPECT_EQ(run.exitStatus, 62);
        EXPECT_NE(run.output.find("Input past end of file in module POINTS"), std::string::npos);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_FALSE(fs::exists(points()));
    }
}

// Standard error's reader gone before the line: the line is lost, the run's status is not.
TEST_F(PointsFileProcess, GoneReaderOfStandardErrorLeavesTheExitStatus) {
    // A directory in the file's place makes the append fail, which gives the program a line to
    // write to standard error.
    fs::create_directory(points());
    int errors[2];
    int input[2];
    ASSERT_EQ(pipe(errors), 0);
    ASSERT_EQ(pipe(input), 0);
    // Closed before the fork, so no process holds a reading end and a write to the pipe raises
    // SIGPIPE or fails with EPIPE.
    close(errors[0]);
    ASSERT_EQ(write(input[1], kAnswers, sizeof kAnswers - 1),
              static_cast<ssize_t>(sizeof kAnswers - 1));
    // Also closed before the fork: a writing end left open would keep the child from ever seeing
    // the end of its input.
    close(input[1]);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // An ignored signal stays ignored across fork and exec; the default action makes sure that
        // an unguarded write would kill the program and show in the status.
        signal(SIGPIPE, SIG_DFL);
        int output = open("/dev/null", O_WRONLY);
        if (chdir(directory.c_str()) != 0 || dup2(input[0], 0) < 0 || dup2(output, 1) < 0 ||
            dup2(errors[1], 2) < 0) {
            // _exit skips the test process's exit handlers and buffered output, which the child
            // has copies of. 126 and 127 cannot be mistaken for the expected 75.
            _exit(126);
        }
        execl(TVRNK_BINARY, TVRNK_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(errors[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 75);
}

TEST_F(PointsFileProcess, FiftyRunsAtOnceGiveFiftyWholeLines) {
    constexpr int kRuns = 50;
    // All the runs are started before the first is waited for, so that their appends can overlap.
    std::vector<StartedProgram> runs;
    for (int id = 0; id < kRuns; ++id) {
        char name[8];
        std::snprintf(name, sizeof name, "U%02d", id);
        runs.push_back(Start(std::string(name) + "\r1:234/56\rd:\\mailer\\out\ry"));
    }
    for (const StartedProgram& run : runs) {
        EXPECT_EQ(FinishProgram(run).exitStatus, 0);
    }
    std::string content = ReadFile(points());
    // Four backslashes here are two in the pattern, which match one in the file.
    std::regex line("U([0-9]{2}),D:\\\\MAILER\\\\OUT\\\\00EA0038\\.HLO\r\n");
    std::set<std::string> names;
    std::size_t wholeBytes = 0;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), line);
         it != std::sregex_iterator(); ++it) {
        names.insert((*it)[1]);
        wholeBytes += static_cast<std::size_t>(it->length());
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kRuns));
    // A lost line leaves fewer than 50 names; torn or mixed text leaves bytes that no match
    // covers. Fifty whole lines of 32 bytes make 1600 on both sides.
    EXPECT_EQ(wholeBytes, content.size()) << content;
}

}  // namespace
