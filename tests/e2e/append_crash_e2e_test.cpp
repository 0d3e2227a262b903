// The real program ended or refused at each system call of its append in turn, under strace.
//
// Whatever ends a run, the next run finds POINTS.CTL holding its old bytes or the old bytes up to
// the append point and the whole new line, and no journal: right after a kill, the file may hold
// the mark with less of the old tail behind it, or a part of the line, which the journal puts
// right. Every signal that can be held waits until the line is committed, and the run then ends
// as a run that wrote its line: "Done", status 0. A refused put-back stops short, and the journal
// puts the file back at the next run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/monotonic_clock.h"
#include "support/program_run.h"
#include "support/pty_program.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDeviceIoError = 57;

// The old file's lines, the last one in two forms.
const std::string kOld = "Old User,C:\\OUTBOUND\\00010002.HLO\r\nAnn,C:\\OUT\\00020003.HLO\r\n";
const std::string kMark = "\x1A";
constexpr char kEmptyName[] = "\r";

// Lines of the old file's kind, up to size bytes: 4076 makes the short record's line cross a
// 4 KiB page after 20 bytes, where a kill may stop the kernel's copy of a write.
std::string OldFileOf(std::size_t size) {
    std::string bytes;
    while (bytes.size() < size) {
        bytes += kOld;
    }
    bytes.resize(size - 2);
    return bytes + "\r\n";
}
struct Fixture {
    const char* name;
    std::optional<std::string> bytes;  // none: there is no POINTS.CTL
};

const Fixture kFixtures[] = {
    {"absent", std::nullopt},
    {"empty", ""},
    {"ends in CR LF", kOld},
    {"no final CR LF", kOld.substr(0, kOld.size() - 2)},
    {"ends in 1Ah", kOld + kMark},
    // Longer than the short line, shorter than the long one.
    {"1Ah before a longer tail", kOld + kMark + std::string(100, 't') + "\r\n"},
    {"the line crosses a 4 KiB page", OldFileOf(4076)},
};

struct Record {
    const char* name;
    std::string answers;
    std::string line;
};

const std::string kLongName(255, 'N');
const Record kRecords[] = {
    {"short", "Joe\r1:234/56\rd:\\mailer\\out\ry", "Joe,D:\\MAILER\\OUT\\00EA0038.HLO\r\n"},
    // 521 bytes, more than the channel's 512-byte buffer.
    {"longer than 512 bytes", kLongName + "\r1:234/56\rd:\\" + std::string(247, 'o') + "\ry",
     kLongName + ",D:\\" + std::string(247, 'O') + "\\00EA0038.HLO\r\n"},
};

// The fixtures' first mark, if any, is among their last 128 bytes.
std::size_t AppendPoint(const std::string& old) { return std::min(old.find('\x1A'), old.size()); }

std::string Whole(const Fixture& fixture, const Record& record) {
    const std::string old = fixture.bytes.value_or("");
    return old.substr(0, AppendPoint(old)) + record.line;
}

std::string Shown(const std::optional<std::string>& bytes) {
    if (!bytes) {
        return "(absent)";
    }
    std::string shown;
    for (char c : *bytes) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\x1A') {
            shown += "<1A>";
        } else {
            shown += c;
        }
    }
    return shown;
}

// The states a run may leave whenever it ends: as before (an absent file may have been created
// empty), the whole line at the append point, or the mark with less of its old tail.
testing::AssertionResult StateAllowed(const Fixture& fixture, const Record& record,
                                      const std::optional<std::string>& now) {
    const std::string old = fixture.bytes.value_or("");
    const std::size_t appendPoint = AppendPoint(old);
    if (now == fixture.bytes || (!fixture.bytes && now == "") || now == Whole(fixture, record)) {
        return testing::AssertionSuccess();
    }
    if (now && appendPoint < old.size() && now->size() > appendPoint && old.starts_with(*now)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "POINTS.CTL is " << Shown(now);
}

// A run with one injection, and what it left in POINTS.CTL; and, when asked, what the next run
// left, a run that ends at once on an empty name, and whether a journal is still there.
struct InjectedRun {
    ProgramRun run;
    std::optional<std::string> contents;
    std::optional<std::string> afterNext;
    bool journalLeft = false;
};

// The run after one that ended, in its directory: an empty name, which ends it at once.
ProgramRun RunNext(const fs::path& directory) {
    return RunProgram({TVRNK_BINARY}, directory, kEmptyName);
}

// Polls pred until it holds, for up to the harnesses' wait limit.
bool WaitUntil(const std::function<bool()>& pred) {
    const long long deadline = MonotonicNs() + static_cast<long long>(kWaitLimitMs) * 1000000;
    while (!pred()) {
        if (MonotonicNs() > deadline) {
            return false;
        }
        usleep(1000);
    }
    return true;
}

bool JournalIn(const fs::path& directory) {
    return fs::symlink_status(directory / "POINTS.CTL.tvrnk-journal").type() !=
           fs::file_type::not_found;
}

// One system call of the append: its name and which call of that name it is in the whole run.
struct CallPoint {
    std::string name;
    int number = 0;
};

// A fixture and a record with the calls that the program makes from the confirmation key up to
// and including the write of "Done", as a run that nothing ends shows them.
class AppendScenario {
public:
    // launcher: a program that sets up the run and then executes the program in its place.
    AppendScenario(const Fixture& fixture, const Record& record,
                   std::vector<std::string> launcher = {})
        : fixture_(fixture), record_(record), launcher_(std::move(launcher)) {}

    const Fixture& fixture() const { return fixture_; }
    const Record& record() const { return record_; }

    // Traces one run; false, with the reason added to the test's failures, when it does not end
    // with status, the whole line written for 0, the file as it was otherwise.
    testing::AssertionResult Trace(int status = 0) {
        const std::string trace = directory_.Path().string() + ".trace";
        ProgramRun run = Run({"-o", trace});
        std::ifstream in(trace);
        std::map<std::string, int> seen;
        bool inAppend = false;
        for (std::string line; std::getline(in, line);) {
            auto paren = line.find('(');
            if (paren == std::string::npos || line.starts_with("---")) {
                continue;
            }
            std::string name = line.substr(0, paren);
            int number = ++seen[name];
            if (inAppend) {
                calls_.push_back({name, number});
            }
            // The append follows the read of the confirmation key, the last key read; standard
            // output, held back until then, goes out with "Done" once the line is in.
            if (line.starts_with("read(0, ")) {
                inAppend = true;
                calls_.clear();
                beforeAppend_ = seen;
            }
            if (line.starts_with("write(1, ") && line.find("Done") != std::string::npos) {
                break;
            }
        }
        fs::remove(trace);
        std::optional<std::string> expected =
            status == 0 ? std::optional<std::string>(Whole(fixture_, record_)) : fixture_.bytes;
        if (run.exitStatus != status || FileBytes(Points()) != expected || calls_.empty()) {
            return testing::AssertionFailure()
                   << "the traced run gave status " << run.exitStatus << " and POINTS.CTL "
                   << Shown(FileBytes(Points())) << "\n"
                   << run.errors;
        }
        return testing::AssertionSuccess();
    }

    const std::vector<CallPoint>& Calls() const { return calls_; }

    // The number in the whole run of the nth call (from 1) of name within the append, which a
    // fault may bring about though the traced run did not make it.
    int NumberInRun(const std::string& name, int nth) const {
        auto before = beforeAppend_.find(name);
        return (before == beforeAppend_.end() ? 0 : before->second) + nth;
    }

    // Runs the program from the fixture under strace with these options.
    ProgramRun Run(const std::vector<std::string>& options) {
        return FinishProgram(Start(directory_.Path(), options));
    }

    // Runs once with each call of the append refused or ended as what says, several runs at a
    // time, each in a directory of its own: in the order of the calls, what each run gave and
    // left in POINTS.CTL.
    std::vector<InjectedRun> RunEachInjected(const std::string& what, bool thenNext = false) const {
        return RunInjectedAt(calls_, what, thenNext);
    }

    // The same at the calls given.
    std::vector<InjectedRun> RunInjectedAt(const std::vector<CallPoint>& calls,
                                           const std::string& what, bool thenNext = false) const {
        std::vector<InjectedRun> runs;
        for (std::size_t first = 0; first < calls.size(); first += kRunsAtOnce) {
            std::size_t end = std::min(calls.size(), first + kRunsAtOnce);
            std::deque<ScratchDirectory> directories;
            std::vector<StartedProgram> started;
            for (std::size_t i = first; i < end; ++i) {
                const CallPoint& call = calls[i];
                started.push_back(Start(directories.emplace_back("crash").Path(),
                                        {"-e", "inject=" + call.name + ":" + what +
                                                   ":when=" + std::to_string(call.number)}));
            }
            for (std::size_t i = 0; i < started.size(); ++i) {
                const fs::path& directory = directories[i].Path();
                InjectedRun run;
                run.run = FinishProgram(started[i]);
                run.contents = FileBytes(directory / "POINTS.CTL");
                if (thenNext) {
                    ::RunNext(directory);
                    run.afterNext = FileBytes(directory / "POINTS.CTL");
                    run.journalLeft = JournalIn(directory);
                }
                runs.push_back(run);
            }
        }
        return runs;
    }

    // Runs with one injection at call.
    ProgramRun RunInjected(const CallPoint& call, const std::string& what) {
        return Run(
            {"-e", "inject=" + call.name + ":" + what + ":when=" + std::to_string(call.number)});
    }

    std::optional<std::string> Contents() const { return FileBytes(Points()); }
    // The run after the last one, in its directory.
    ProgramRun RunNext() const { return ::RunNext(directory_.Path()); }
    bool JournalLeft() const { return JournalIn(directory_.Path()); }
    const fs::path& Directory() const { return directory_.Path(); }

private:
    // The runs are short and spend their time starting up, so they run side by side.
    static constexpr std::size_t kRunsAtOnce = 6;

    fs::path Points() const { return directory_.Path() / "POINTS.CTL"; }

    // Starts the program in directory, from the fixture, under strace with these options.
    StartedProgram Start(const fs::path& directory, const std::vector<std::string>& options) const {
        fs::path points = directory / "POINTS.CTL";
        fs::remove(points);
        fs::remove(directory / "POINTS.CTL.tvrnk-journal");
        if (fixture_.bytes) {
            WriteFile(points, *fixture_.bytes);
        }
        std::vector<std::string> argv = {"strace", "-qq"};
        argv.insert(argv.end(), options.begin(), options.end());
        if (options.empty() || options.front() != "-o") {
            argv.insert(argv.end(), {"-o", "/dev/null"});
        }
        argv.push_back("--");
        argv.insert(argv.end(), launcher_.begin(), launcher_.end());
        argv.push_back(TVRNK_BINARY);
        return StartProgram(argv, directory, record_.answers);
    }

    const Fixture& fixture_;
    const Record& record_;
    std::vector<std::string> launcher_;
    ScratchDirectory directory_{"crash"};
    std::vector<CallPoint> calls_;
    std::map<std::string, int> beforeAppend_;  // the calls of each name before the append
};

#ifdef TVRNK_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The sanitizers' run-time makes system calls of its own in the middle of the append (probing
// memory through a pipe), so in a sanitized build the calls are not the program's.
constexpr char kSanitizedCalls[] = "the sanitizers' own system calls mix with the append's";

// Every fixture with every record, traced.
template <typename Body>
void ForEachScenario(const Body& body) {
    for (const auto& fixture : kFixtures) {
        for (const auto& record : kRecords) {
            SCOPED_TRACE(testing::Message() << fixture.name << ", " << record.name);
            AppendScenario scenario(fixture, record);
            ASSERT_TRUE(scenario.Trace());
            body(scenario);
        }
    }
}

std::string Where(const CallPoint& call, std::size_t index) {
    return "call " + std::to_string(index + 1) + " of the append: " + call.name + " #" +
           std::to_string(call.number);
}

TEST(AppendCrashPoints, KilledAtAnyCallTheNextRunFindsTheFileAsBeforeOrWithTheWholeLine) {
    if (kSanitized) {
        GTEST_SKIP() << kSanitizedCalls;
    }
    ForEachScenario([](AppendScenario& scenario) {
        const auto& calls = scenario.Calls();
        const auto runs = scenario.RunEachInjected("signal=SIGKILL", true);
        const std::optional<std::string>& old = scenario.fixture().bytes;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(Where(calls[i], i));
            EXPECT_EQ(runs[i].run.signal, SIGKILL) << runs[i].run.errors;
            EXPECT_TRUE(StateAllowed(scenario.fixture(), scenario.record(), runs[i].contents));
            const auto& now = runs[i].afterNext;
            EXPECT_TRUE(now == old || (!old && now == "") ||
                        now == Whole(scenario.fixture(), scenario.record()))
                << Shown(now);
            EXPECT_FALSE(runs[i].journalLeft);
        }
    });
}

// The file size limit falls in the middle of the line: the room is refused before any byte of it
// is written, so that no kill after the refusal can leave a part of the line.
TEST(AppendCrashPoints, SizeLimitInTheMiddleOfTheLineKilledAtAnyCallLeavesTheFileAsBefore) {
    if (kSanitized) {
        GTEST_SKIP() << kSanitizedCalls;
    }
    constexpr int kDiskFull = 61;
    for (std::size_t fixture : {2, 4}) {
        const Fixture& old = kFixtures[fixture];
        SCOPED_TRACE(old.name);
        std::string limit = std::to_string(AppendPoint(*old.bytes) + 10);
        AppendScenario scenario(old, kRecords[0], {"prlimit", "--fsize=" + limit});
        ASSERT_TRUE(scenario.Trace(kDiskFull));
        const auto& calls = scenario.Calls();
        const auto runs = scenario.RunEachInjected("signal=SIGKILL");
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(Where(calls[i], i));
            EXPECT_EQ(runs[i].run.signal, SIGKILL) << runs[i].run.errors;
            EXPECT_EQ(Shown(runs[i].contents), Shown(old.bytes));
        }
    }
}

struct EndingSignal {
    const char* name;
    int number;
};

void PrintTo(const EndingSignal& signal, std::ostream* out) { *out << signal.name; }

class AppendSignals : public testing::TestWithParam<EndingSignal> {};

constexpr char kDone[] = "Adding to POINTS.CTL...Done\r\n";

// From the first call of the append on, which holds them, the ending signals wait until the line
// is whole; the run then ends as one that wrote its line, with "Done" and status 0, so that a
// wrapper that retries a failed run does not register the user twice. A signal that comes with
// the first call may end the run before the hold is taken, the file as it was.
TEST_P(AppendSignals, WaitUntilTheLineIsWholeAndTheRunEndsWell) {
    if (kSanitized) {
        GTEST_SKIP() << kSanitizedCalls;
    }
    const EndingSignal& signal = GetParam();
    ForEachScenario([&](AppendScenario& scenario) {
        const auto& calls = scenario.Calls();
        const std::string whole = Whole(scenario.fixture(), scenario.record());
        const auto runs = scenario.RunEachInjected(std::string("signal=") + signal.name);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(Where(calls[i], i));
            const ProgramRun& run = runs[i].run;
            const std::optional<std::string>& now = runs[i].contents;
            if (i == 0 && run.signal == signal.number) {
                EXPECT_EQ(Shown(now), Shown(scenario.fixture().bytes));
                continue;
            }
            EXPECT_EQ(run.exitStatus, 0) << run.errors;
            EXPECT_NE(run.output.find(kDone), std::string::npos) << run.output;
            EXPECT_EQ(Shown(now), Shown(whole));
        }
    });
}

INSTANTIATE_TEST_SUITE_P(, AppendSignals,
                         testing::Values(EndingSignal{"SIGTERM", SIGTERM},
                                         EndingSignal{"SIGHUP", SIGHUP},
                                         EndingSignal{"SIGQUIT", SIGQUIT},
                                         EndingSignal{"SIGPIPE", SIGPIPE},
                                         EndingSignal{"SIGINT", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// The nth call (from 1) of name within the append.
CallPoint NthCall(const AppendScenario& scenario, const std::string& name, int nth) {
    int seen = 0;
    for (const auto& call : scenario.Calls()) {
        if (call.name == name && ++seen == nth) {
            return call;
        }
    }
    ADD_FAILURE() << "no call " << nth << " of " << name << " in the append";
    return {name, 0};
}

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

bool IsFault(int signal) {
    return std::find(std::begin(kFaultSignals), std::end(kFaultSignals), signal) !=
           std::end(kFaultSignals);
}

// Every signal that can be caught, as the system delivers it while the journal is written, while
// the line is written and synced, and at the commit: the run ends as one that wrote its line. A
// fault signal delivered so stands for the program's own fault and ends the run at once; the
// next run then finds the old file or the whole line. Left out: SIGKILL and SIGSTOP, which
// nothing catches; the stop signals (SIGTSTP, SIGTTIN, SIGTTOU), which stop the run until it is
// continued; 32 and 33, which the C library keeps for itself.
TEST(AppendHeldSignals, EverySignalThatCanBeCaughtWaitsForTheCommit) {
    if (kSanitized) {
        GTEST_SKIP() << kSanitizedCalls;
    }
    AppendScenario scenario(kFixtures[5], kRecords[0]);
    ASSERT_TRUE(scenario.Trace());
    const std::vector<CallPoint> points = {
        NthCall(scenario, "write", 1), NthCall(scenario, "write", 2), NthCall(scenario, "fsync", 3),
        NthCall(scenario, "unlink", 1)};
    const std::optional<std::string>& old = scenario.fixture().bytes;
    const std::string whole = Whole(scenario.fixture(), scenario.record());
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        if (signal == SIGKILL || signal == SIGSTOP || signal == SIGTSTP || signal == SIGTTIN ||
            signal == SIGTTOU || signal == 32 || signal == 33) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "signal " << signal << " (" << strsignal(signal) << ")");
        const auto runs = scenario.RunInjectedAt(points, "signal=" + std::to_string(signal), true);
        for (std::size_t i = 0; i < points.size(); ++i) {
            SCOPED_TRACE(points[i].name + " #" + std::to_string(points[i].number));
            const ProgramRun& run = runs[i].run;
            if (IsFault(signal)) {
                EXPECT_EQ(run.signal, signal);
                EXPECT_TRUE(runs[i].afterNext == old || runs[i].afterNext == whole)
                    << Shown(runs[i].afterNext);
                EXPECT_FALSE(runs[i].journalLeft);
                continue;
            }
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.exitStatus, 0) << run.errors;
            EXPECT_NE(run.output.find(kDone), std::string::npos) << run.output;
            EXPECT_EQ(Shown(runs[i].contents), Shown(whole));
            // Committed: no journal is left to take the line out again.
            EXPECT_EQ(Shown(runs[i].afterNext), Shown(whole));
            EXPECT_FALSE(runs[i].journalLeft);
        }
    }
}

// Whether the process runs the program and has the file at path open (a child that has not yet
// started it still has the files of its parent).
bool HasOpen(pid_t pid, const fs::path& path) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    if (fs::read_symlink(proc + "/exe", error) != fs::canonical(TVRNK_BINARY)) {
        return false;
    }
    for (const auto& fd : fs::directory_iterator(proc + "/fd", error)) {
        std::error_code unreadable;
        if (fs::read_symlink(fd.path(), unreadable) == path) {
            return true;
        }
    }
    return false;
}

// A fault signal sent from outside, by kill, is an interruption like any other: sent while the
// run waits for the file's lock, inside the append, it waits for the commit, and the run ends as
// one that wrote its line.
TEST(AppendHeldSignals, FaultSignalSentFromOutsideWaitsForTheCommit) {
    const Fixture& fixture = kFixtures[2];
    const Record& record = kRecords[0];
    for (int signal : kFaultSignals) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDirectory directory("held");
        const fs::path points = directory.Path() / "POINTS.CTL";
        WriteFile(points, *fixture.bytes);
        int lock = open(points.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        StartedProgram started = StartProgram({TVRNK_BINARY}, directory.Path(), record.answers);
        // The run's lock wait counts its own turns, so a stopped run cannot give up meanwhile.
        bool waiting = WaitUntil([&] { return HasOpen(started.pid, fs::canonical(points)); });
        kill(started.pid, SIGSTOP);
        kill(started.pid, signal);
        close(lock);
        kill(started.pid, SIGCONT);
        ProgramRun run = FinishProgram(started);
        ASSERT_TRUE(waiting);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitStatus, 0) << run.errors;
        EXPECT_NE(run.output.find(kDone), std::string::npos) << run.output;
        EXPECT_EQ(Shown(FileBytes(points)), Shown(Whole(fixture, record)));
    }
}

// A run killed in the middle of the line's write leaves its journal; two runs started at once
// then race for the lock: whichever takes it first puts the file back, and both lines follow the
// old bytes, each whole, in either order.
TEST(AppendJournalRecovery, TwoRunsRacingAfterAKillEachAddTheirLineToTheOldFile) {
    if (kSanitized) {
        GTEST_SKIP() << kSanitizedCalls;
    }
    AppendScenario scenario(kFixtures[5], kRecords[0]);
    ASSERT_TRUE(scenario.Trace());
    ProgramRun killed = scenario.RunInjected(NthCall(scenario, "write", 2), "signal=SIGKILL");
    ASSERT_EQ(killed.signal, SIGKILL);
    ASSERT_TRUE(scenario.JournalLeft());
    const fs::path& directory = scenario.Directory();
    StartedProgram ann = StartProgram({TVRNK_BINARY}, directory, "Ann\r2:5020/1\rc:\\out\ry");
    StartedProgram bob = StartProgram({TVRNK_BINARY}, directory, "Bob\r2:5020/2\rc:\\out\ry");
    ProgramRun annRun = FinishProgram(ann);
    ProgramRun bobRun = FinishProgram(bob);
    EXPECT_EQ(annRun.exitStatus, 0) << annRun.output;
    EXPECT_EQ(bobRun.exitStatus, 0) << bobRun.output;
    const std::string old = kFixtures[5].bytes->substr(0, AppendPoint(*kFixtures[5].bytes));
    const std::string annLine = "Ann,C:\\OUT\\139C0001.HLO\r\n";
    const std::string bobLine = "Bob,C:\\OUT\\139C0002.HLO\r\n";
    const std::string now = scenario.Contents().value_or("");
    EXPECT_TRUE(now == old + annLine + bobLine || now == old + bobLine + annLine) << Shown(now);
    EXPECT_FALSE(scenario.JournalLeft());
}

// Standard output's reader gone when "Done" is written, after the line is whole: the run still
// ends with status 0.
TEST(AppendBrokenOutput, AfterTheLineTheRunEndsWithStatusZero) {
    if (kSanitized) {
        GTEST_SKIP() << kSanitizedCalls;
    }
    AppendScenario scenario(kFixtures[2], kRecords[0]);
    ASSERT_TRUE(scenario.Trace());
    const CallPoint& done = scenario.Calls().back();
    ASSERT_EQ(done.name, "write");
    ProgramRun run = scenario.RunInjected(done, "error=EPIPE:signal=SIGPIPE");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(Shown(scenario.Contents()), Shown(Whole(scenario.fixture(), scenario.record())));
}

// One refused call, whichever: the run reports a failure and leaves the file as it was, or it
// does its whole job.
TEST(AppendCrashPoints, AnyRefusedCallLeavesTheFileAsBeforeOrWhole) {
    if (kSanitized) {
        GTEST_SKIP() << kSanitizedCalls;
    }
    ForEachScenario([](AppendScenario& scenario) {
        const auto& calls = scenario.Calls();
        const std::string whole = Whole(scenario.fixture(), scenario.record());
        const auto runs = scenario.RunEachInjected("error=EIO");
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(Where(calls[i], i));
            const ProgramRun& run = runs[i].run;
            const std::optional<std::string>& now = runs[i].contents;
            if (now == whole) {
                continue;
            }
            EXPECT_TRUE(now == scenario.fixture().bytes || (!scenario.fixture().bytes && now == ""))
                << Shown(now);
            EXPECT_NE(run.exitStatus, 0);
            EXPECT_NE(run.output.find(" in module POINTS   at address "), std::string::npos)
                << run.output << "\nstandard error, status " << run.exitStatus << ", signal "
                << run.signal << ":\n"
                << run.errors;
        }
    });
}

// A refusal while the file is written, then another while it is put back. The report is always
// the first refusal's; the file keeps what the put-back's steps up to the refused one left.
TEST(AppendDoubleFaults, PutBackStopsAtItsRefusedStep) {
    if (kSanitized) {
        GTEST_SKIP() << kSanitizedCalls;
    }
    struct Refusal {
        const char* call;
        int first;  // which calls of that name within the append, from 1
        int last;
    };
    struct Case {
        const char* name;
        std::size_t fixture;  // in kFixtures
        std::size_t record;   // in kRecords
        std::vector<Refusal> refusals;
        std::string after;
    };
    const std::string shortLine = kRecords[0].line;
    const std::string longLine = kRecords[1].line;
    // Within the append, the journal is written and synced first (write 1, fsync 1 and 2, close
    // 1 and 2), then the line (write 2, fsync 3, close 3).
    const Case kCases[] = {
        // The write refused after the cut, then the old tail's rewrite: the mark stays, with
        // nothing behind it.
        {"write, then the tail's rewrite", 5, 0, {{"write", 2, 3}}, kOld + kMark},
        // The line written but not synced, then the cut that takes it out again.
        {"sync, then the cut", 2, 0, {{"fsync", 3, 3}, {"ftruncate", 1, 1}}, kOld + shortLine},
        {"sync, then the cut after the tail's",
         5,
         0,
         {{"fsync", 3, 3}, {"ftruncate", 2, 2}},
         kOld + shortLine},
        {"close, then the cut",
         3,
         1,
         {{"close", 3, 3}, {"ftruncate", 1, 1}},
         kOld.substr(0, kOld.size() - 2) + longLine},
        // The line cut off again, then the mark's rewrite: the old text as readers saw it.
        {"sync, then the mark's rewrite", 4, 1, {{"fsync", 3, 3}, {"write", 3, 3}}, kOld},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        AppendScenario scenario(kFixtures[c.fixture], kRecords[c.record]);
        ASSERT_TRUE(scenario.Trace());
        std::vector<std::string> options;
        for (const auto& refusal : c.refusals) {
            int first = scenario.NumberInRun(refusal.call, refusal.first);
            int last = scenario.NumberInRun(refusal.call, refusal.last);
            options.insert(options.end(), {"-e", std::string("inject=") + refusal.call +
                                                     ":error=EIO:when=" + std::to_string(first) +
                                                     ".." + std::to_string(last)});
        }
        ProgramRun run = scenario.Run(options);
        EXPECT_EQ(run.exitStatus, kDeviceIoError) << run.errors;
        EXPECT_NE(run.output.find("Adding to POINTS.CTL...\r\nDevice I/O error in module POINTS"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(Shown(scenario.Contents()), Shown(c.after));
        // The journal, left where the put-back stopped short, puts the old file back at the next
        // run.
        EXPECT_EQ(scenario.RunNext().exitStatus, 0);
        EXPECT_EQ(Shown(scenario.Contents()), Shown(kFixtures[c.fixture].bytes));
        EXPECT_FALSE(scenario.JournalLeft());
    }
}

}  // namespace
