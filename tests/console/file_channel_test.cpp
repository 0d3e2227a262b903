// The append channel on the in-memory file system: where the new line lands, the one write of
// the output, the channel's print zones and numbers, faults that must leave the file as it was,
// and the states that a refused put-back leaves.
#include "console/file_channel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "console/run_error.h"
#include "console/screen_output.h"
#include "fakes/fake_terminal.h"

namespace {

using Call = FakeFileSystem::Call;

constexpr char kPath[] = "/bbs/POINTS.CTL";
constexpr char kLine[] = "Joe,D:\\OUT\\X.HLO";
// The bytes of the journal of a file without an old tail, which the disk must take first.
constexpr std::int64_t kEmptyJournalSize = 52;

// A console on fakes with both standard streams redirected, so that no failure waits for a key.
std::unique_ptr<FakeTerminal> Redirected(const std::optional<std::string>& file = std::nullopt) {
    auto terminal = std::make_unique<FakeTerminal>();
    terminal->RedirectInput("");
    terminal->RedirectOutput();
    if (file) {
        terminal->files.AddFile(kPath, *file);
    }
    return terminal;
}

// Appends text and a line end the way the point control file does; gives the exit status.
int Append(FakeTerminal& terminal, const std::string& text) {
    return terminal.Run([&](Console& console) {
        OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
        SelectChannel(console.channels, 1);
        PrintText(console, text, Ending::LineEnd);
        CloseChannel(console.channels, console.files, console.process, 1);
        EndProgram();
    });
}

TEST(OpenForAppend, LineLandsAtTheAppendPoint) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::string after;
    };
    const std::string mark = "\x1A";
    const Case kCases[] = {
        {"no file", std::nullopt, "Joe,D:\\OUT\\X.HLO\r\n"},
        {"empty file", "", "Joe,D:\\OUT\\X.HLO\r\n"},
        {"CR LF at the end", "Ann,C:\\A.HLO\r\n", "Ann,C:\\A.HLO\r\nJoe,D:\\OUT\\X.HLO\r\n"},
        {"last line without CR LF", "Ann,C:\\A.HLO", "Ann,C:\\A.HLOJoe,D:\\OUT\\X.HLO\r\n"},
        {"mark at the end", "Ann\r\n" + mark, "Ann\r\nJoe,D:\\OUT\\X.HLO\r\n"},
        {"mark followed by a longer old tail", "Ann\r\n" + mark + std::string(40, 't'),
         "Ann\r\nJoe,D:\\OUT\\X.HLO\r\n"},
        {"mark followed by a shorter old tail", "Ann\r\n" + mark + "tt",
         "Ann\r\nJoe,D:\\OUT\\X.HLO\r\n"},
        {"first of two marks", "A" + mark + "B" + mark + "C", "AJoe,D:\\OUT\\X.HLO\r\n"},
        {"mark 128 bytes from the end", mark + std::string(127, 'y'), "Joe,D:\\OUT\\X.HLO\r\n"},
        {"mark 129 bytes from the end", mark + std::string(128, 'y'),
         mark + std::string(128, 'y') + "Joe,D:\\OUT\\X.HLO\r\n"},
        {"mark further back", "Ann\r\n" + mark + std::string(300, 'y') + "\r\n",
         "Ann\r\n" + mark + std::string(300, 'y') + "\r\nJoe,D:\\OUT\\X.HLO\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto terminal = Redirected(c.before);
        EXPECT_EQ(Append(*terminal, kLine), 0);
        EXPECT_EQ(terminal->files.Contents(kPath), c.after);
        EXPECT_EQ(terminal->files.OpenHandles(), 0);
        EXPECT_EQ(terminal->files.syncs, 1);
        // Every file call of the append is made while the interruptions from outside wait.
        EXPECT_EQ(terminal->files.undeferredCalls, 0);
        EXPECT_EQ(terminal->process.deferrals, 0);
    }
}

// However many buffers the line fills, it reaches the file in one write at the close, so that no
// moment shows a part of it.
TEST(CloseChannel, TheWholeOutputReachesTheFileInOneWrite) {
    struct Case {
        std::size_t textLength;
        std::vector<std::size_t> writes;
    };
    // 510 bytes and CR LF fill the buffer exactly; with 511 the LF is the 513th byte.
    const Case kCases[] = {
        {16, {18}}, {510, {512}}, {511, {513}}, {600, {602}}, {1100, {1102}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.textLength);
        auto terminal = Redirected("Ann\r\n");
        const std::string text(c.textLength, 'n');
        EXPECT_EQ(Append(*terminal, text), 0);
        EXPECT_EQ(terminal->files.writeSizes, c.writes);
        EXPECT_EQ(terminal->files.Contents(kPath), "Ann\r\n" + text + "\r\n");
    }
}

TEST(PrintToChannel, NextZonePadsFromTheChannelColumn) {
    struct Case {
        const char* first;
        const char* file;
    };
    constexpr Case kCases[] = {
        {"", "              v\r\n"},
        {"ab", "ab            v\r\n"},
        {"abcdefghijklmn", "abcdefghijklmn              v\r\n"},
        {"x\x01\x02y", "x\x01\x02y            v\r\n"},  // control bytes take no column
        {"xyz\rab", "xyz\rab            v\r\n"},        // a carriage return starts column 0 again
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.first);
        auto terminal = Redirected();
        terminal->Run([&](Console& console) {
            OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
            SelectChannel(console.channels, 1);
            PrintText(console, c.first, Ending::NextZone);
            PrintText(console, "v", Ending::LineEnd);
            CloseChannel(console.channels, console.files, console.process, 1);
            EndProgram();
        });
        EXPECT_EQ(terminal->files.Contents(kPath), c.file);
    }
}

TEST(PrintToChannel, LineEndReturnsOutputToTheScreen) {
    auto terminal = Redirected();
    terminal->Run([](Console& console) {
        OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
        SelectChannel(console.channels, 1);
        PrintText(console, "a", Ending::SameLine);
        PrintText(console, "b", Ending::LineEnd);
        PrintText(console, "shown", Ending::LineEnd);
        CloseChannel(console.channels, console.files, console.process, 1);
        CloseChannel(console.channels, console.files, console.process,
                     1);  // not open any more: nothing happens
        EndProgram();
    });
    EXPECT_EQ(terminal->files.Contents(kPath), "ab\r\n");
    EXPECT_EQ(terminal->streams.output, "shown\r\n");
}

TEST(CloseEveryChannel, OpenChannelIsClosedAtTheEndOfTheRun) {
    auto terminal = Redirected("Ann\r\n\x1A");
    int status = terminal->Run([](Console& console) {
        OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
        SelectChannel(console.channels, 1);
        PrintText(console, "Joe", Ending::SameLine);
        EndProgram();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(terminal->files.Contents(kPath), "Ann\r\nJoe");
    EXPECT_EQ(terminal->files.OpenHandles(), 0);
}

TEST(OpenForAppend, BadNumbersAndNamesAreRefused) {
    struct Case {
        const char* name;
        int number;
        int secondOpen;  // 0 for none
        int selected;    // 0 for none
        int status;
    };
    constexpr Case kCases[] = {
        {"POINTS.CTL", 0, 0, 0, 52}, {"POINTS.CTL", 256, 0, 0, 52}, {"", 1, 0, 0, 52},
        {"POINTS.CTL", 1, 1, 0, 55}, {"POINTS.CTL", 1, 0, 2, 52},   {"POINTS.CTL", 255, 1, 255, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.name << "\" " << c.number << ' ' << c.secondOpen
                                        << ' ' << c.selected);
        auto terminal = Redirected();
        int status = terminal->Run([&](Console& console) {
            OpenForAppend(console.channels, console.files, console.process, c.name, c.number);
            if (c.secondOpen != 0) {
                OpenForAppend(console.channels, console.files, console.process, c.name,
                              c.secondOpen);
            }
            if (c.selected != 0) {
                SelectChannel(console.channels, c.selected);
            }
            EndProgram();
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(terminal->files.OpenHandles(), 0);
    }
}

// Every fault is reported with its number and message and leaves POINTS.CTL byte for byte as it
// was, or absent when it was absent.
TEST(OpenForAppend, FaultsLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
        std::function<void(FakeFileSystem&)> fault;
        std::string text;
        int status;
        const char* message;
    };
    const std::string old = "Ann,C:\\A.HLO\r\n";
    const std::string marked = old + "\x1A" + std::string(30, 't');
    const std::string longText(600, 'n');
    auto fail = [](Call call, FileError error, int skip = 0) {
        return [=](FakeFileSystem& f) { f.faults.push_back({call, error, skip}); };
    };
    const Case kCases[] = {
        {"directory of that name", std::nullopt,
         [](FakeFileSystem& f) { f.directories.insert(kPath); }, kLine, 75,
         "Path/File access error"},
        {"read-only file", old, [](FakeFileSystem& f) { f.readOnly.insert(kPath); }, kLine, 75,
         "Path/File access error"},
        {"write-only file", old, [](FakeFileSystem& f) { f.writeOnly.insert(kPath); }, kLine, 75,
         "Path/File access error"},
        {"no free handle", old, fail(Call::Open, FileError::TooManyOpenFiles), kLine, 75,
         "Path/File access error"},
        {"write-protected disk", old,
         [](FakeFileSystem& f) {
             f.faults.push_back({Call::Open, FileError::WriteProtected});
             f.faults.push_back({Call::Open, FileError::WriteProtected, 1});
         },
         kLine, 70, "Permission denied"},
        {"lock held elsewhere", old, [](FakeFileSystem& f) { f.lockedElsewhere.insert(kPath); },
         kLine, 70, "Permission denied"},
        {"no memory", old, fail(Call::Open, FileError::OutOfMemory), kLine, 7, "Out of memory"},
        {"in use by another program", old,
         [](FakeFileSystem& f) {
             f.faults.push_back({Call::Open, FileError::SharingViolation});
             f.faults.push_back({Call::Open, FileError::SharingViolation, 1});
         },
         kLine, 70, "Permission denied"},
        {"drive not ready", old, fail(Call::Open, FileError::NotReady), kLine, 71,
         "Disk not ready"},
        {"write fault", old, fail(Call::Write, FileError::WriteFault), kLine, 25, "Device fault"},
        {"current directory unknown", old,
         [](FakeFileSystem& f) { f.currentDirectoryError = FileError::NotFound; }, kLine, 68,
         "Device unavailable"},
        {"directory missing", std::nullopt, [](FakeFileSystem& f) { f.directories.erase("/bbs"); },
         kLine, 76, "Path not found"},
        {"no room for a new entry", std::nullopt, fail(Call::Create, FileError::DiskFull), kLine,
         67, "Too many files"},
        {"creating refused", std::nullopt, fail(Call::Create, FileError::AccessDenied), kLine, 75,
         "Path/File access error"},
        {"tail unreadable", old, fail(Call::Read, FileError::DeviceIo), kLine, 57,
         "Device I/O error"},
        {"disk full part way", old, [](FakeFileSystem& f) { f.spaceLeft = 5; }, kLine, 61,
         "Disk full"},
        {"disk full at once", old, [](FakeFileSystem& f) { f.spaceLeft = 0; }, kLine, 61,
         "Disk full"},
        {"disk full over an old tail", marked, [](FakeFileSystem& f) { f.spaceLeft = 0; }, longText,
         61, "Disk full"},
        {"file too large", old, fail(Call::Write, FileError::DiskFull), kLine, 61, "Disk full"},
        {"write fails", old, fail(Call::Write, FileError::DeviceIo), kLine, 57, "Device I/O error"},
        {"long line does not fit", marked, [](FakeFileSystem& f) { f.spaceLeft = 520; }, longText,
         61, "Disk full"},
        {"long line write fails after the cut", marked, fail(Call::Write, FileError::DeviceIo),
         longText, 57, "Device I/O error"},
        {"cutting the old tail fails", marked, fail(Call::Truncate, FileError::DeviceIo), kLine, 57,
         "Device I/O error"},
        {"sync fails after a mark", old + "\x1A", fail(Call::Sync, FileError::DeviceIo), kLine, 57,
         "Device I/O error"},
        {"sync fails", marked, fail(Call::Sync, FileError::DeviceIo), longText, 57,
         "Device I/O error"},
        {"close fails", marked, fail(Call::Close, FileError::DeviceIo), longText, 57,
         "Device I/O error"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto terminal = Redirected(c.before);
        c.fault(terminal->files);
        EXPECT_EQ(Append(*terminal, c.text), c.status);
        EXPECT_EQ(terminal->streams.output.rfind(
                      std::string("\r\n") + c.message + " in module POINTS   at address ", 0),
                  0u);
        EXPECT_EQ(terminal->files.Contents(kPath), c.before);
        EXPECT_EQ(terminal->files.OpenHandles(), 0);
        EXPECT_EQ(terminal->process.deferrals, 0);
        // The system's words for the refusal, or the report's where the system gave none.
        const std::regex errors(c.status == 7 ? "tvrnk: out of memory\n"
                                              : std::string("tvrnk: POINTS\\.CTL: (system error "
                                                            "10[0-9][0-9]|") +
                                                    c.message + ")\n");
        EXPECT_TRUE(std::regex_match(terminal->streams.errors, errors)) << terminal->streams.errors;
    }
}

// Standard error names the file as it was opened and the system's words for the call that failed,
// carried from that call through the put-back to the end.
TEST(OpenForAppend, StandardErrorNamesTheRefusalOfTheFailingCall) {
    struct Case {
        const char* name;
        std::function<void(FakeFileSystem&)> fault;
        FileError cause;  // the cause whose system code is named; None: the system gave none
        const char* message;
    };
    const Case kCases[] = {
        {"directory of that name", [](FakeFileSystem& f) { f.directories.insert(kPath); },
         FileError::AccessDenied, ""},
        {"lock held elsewhere", [](FakeFileSystem& f) { f.lockedElsewhere.insert(kPath); },
         FileError::LockViolation, ""},
        {"write fault after the put-back",
         [](FakeFileSystem& f) {
             f.faults.push_back({Call::Write, FileError::WriteFault});
             f.faults.push_back({Call::Truncate, FileError::DeviceIo});
         },
         FileError::WriteFault, ""},
        {"short write where no room can be reserved",
         [](FakeFileSystem& f) {
             f.faults.push_back({Call::Reserve, FileError::Unsupported});
             f.spaceLeft = kEmptyJournalSize + 5;
         },
         FileError::None, "Disk full"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto terminal = Redirected("Ann,C:\\A.HLO\r\n");
        c.fault(terminal->files);
        Append(*terminal, kLine);
        std::string words = c.cause == FileError::None
                                ? std::string(c.message)
                                : terminal->files.SystemMessage(FakeFileSystem::kSystemErrorBase +
                                                                static_cast<int>(c.cause));
        EXPECT_EQ(terminal->streams.errors, "tvrnk: POINTS.CTL: " + words + "\n");
    }
}

// Another holder of the lock is waited for: the line goes in once it lets go within 5 s; a holder
// that keeps it longer is another program, and the file is reported in use.
TEST(OpenForAppend, WaitsUpToFiveSecondsForTheLock) {
    const std::string old = "Ann,C:\\A.HLO\r\n";
    {
        auto terminal = Redirected(old);
        for (int tries = 0; tries < 30; ++tries) {
            terminal->files.faults.push_back({Call::Lock, FileError::LockViolation, tries});
        }
        EXPECT_EQ(Append(*terminal, kLine), 0);
        EXPECT_EQ(terminal->files.Contents(kPath), old + kLine + "\r\n");
        EXPECT_GT(terminal->process.slept, 0);
        EXPECT_LT(terminal->process.slept, 5000);
    }
    {
        auto terminal = Redirected(old);
        terminal->files.lockedElsewhere.insert(kPath);
        EXPECT_EQ(Append(*terminal, kLine), 70);
        EXPECT_EQ(terminal->streams.output.rfind("\r\nPermission denied in module POINTS", 0), 0u);
        EXPECT_EQ(terminal->files.Contents(kPath), old);
        EXPECT_EQ(terminal->process.slept, 5000);
        EXPECT_EQ(terminal->files.undeferredCalls, 0);
    }
}

// A refusal during the put-back stops it there; the report is the first failure's, and the file
// keeps what the steps before left: never a byte that was in neither the old file nor the line.
TEST(CloseChannel, RefusedPutBackStopsWhereItWasRefused) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<FakeFileSystem::Fault> faults;
        std::optional<std::int64_t> spaceLeft;
        std::string after;
        int status;
    };
    const std::string old = "Ann,C:\\A.HLO\r\n";
    const std::string line = std::string(kLine) + "\r\n";
    const std::string mark = "\x1A";
    const std::string longTail = std::string(40, 't');
    const Case kCases[] = {
        // The write refused after the cut, then the old tail refused its way back: the mark
        // stays, with nothing behind it.
        {"tail not rewritten",
         old + mark + longTail,
         {{Call::Write, FileError::DeviceIo}, {Call::Write, FileError::DeviceIo, 1}},
         std::nullopt,
         old + mark,
         57},
        // The line was written but not synced, and the cut that would take it out is refused.
        {"line not cut off",
         old,
         {{Call::Sync, FileError::DeviceIo}, {Call::Truncate, FileError::DeviceIo}},
         std::nullopt,
         old + line,
         57},
        {"line after a mark not cut off",
         old + mark,
         {{Call::Sync, FileError::DeviceIo}, {Call::Truncate, FileError::DeviceIo}},
         std::nullopt,
         old + line,
         57},
        {"line not closed, not cut off",
         old,
         {{Call::Close, FileError::DeviceIo}, {Call::Truncate, FileError::DeviceIo}},
         std::nullopt,
         old + line,
         57},
        // The line is cut off, and the mark refuses to come back: the old text as it was read.
        {"mark not rewritten",
         old + mark + "tt",
         {{Call::Sync, FileError::DeviceIo}, {Call::Write, FileError::DeviceIo, 1}},
         std::nullopt,
         old,
         57},
        // A file system that cannot reserve, a disk that took part of the line and then refuses
        // the cut: the one state with a part of a line, which only a second refusal of the disk
        // can leave, and which the journal left behind puts right at the next run.
        {"part of the line not cut off",
         old,
         {{Call::Reserve, FileError::Unsupported}, {Call::Truncate, FileError::DeviceIo}},
         kEmptyJournalSize + 5,
         old + line.substr(0, 5),
         61},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto terminal = Redirected(c.before);
        terminal->files.faults = c.faults;
        terminal->files.spaceLeft = c.spaceLeft;
        EXPECT_EQ(Append(*terminal, kLine), c.status);
        EXPECT_EQ(terminal->files.Contents(kPath), c.after);
        EXPECT_EQ(terminal->files.OpenHandles(), 0);
    }
}

// The room for the line is reserved before any byte of it is written, so a full disk leaves the
// file untouched; where the file system cannot reserve, the line is written and put back.
TEST(CloseChannel, RoomIsReservedBeforeAnyByteIsWritten) {
    struct Case {
        const char* name;
        std::optional<FileError> reserveRefused;
        std::optional<std::int64_t> spaceLeft;
        int status;
        std::size_t writes;
        std::string after;
    };
    const std::string old = "Ann\r\n";
    const Case kCases[] = {
        {"no room", std::nullopt, kEmptyJournalSize + 5, 61, 0, old},
        {"no room, no reservation", FileError::Unsupported, kEmptyJournalSize + 5, 61, 1, old},
        {"reservation failing otherwise", FileError::DeviceIo, std::nullopt, 0, 1,
         old + kLine + "\r\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto terminal = Redirected(old);
        if (c.reserveRefused) {
            terminal->files.faults.push_back({Call::Reserve, *c.reserveRefused});
        }
        terminal->files.spaceLeft = c.spaceLeft;
        EXPECT_EQ(Append(*terminal, kLine), c.status);
        EXPECT_EQ(terminal->files.writeSizes.size(), c.writes);
        EXPECT_EQ(terminal->files.Contents(kPath), c.after);
    }
}

// A line that does not fit is reported at the close, where it is written.
TEST(CloseChannel, FailedWriteIsReportedAtTheClose) {
    auto terminal = Redirected("");
    terminal->files.spaceLeft = 0;
    SourceSite before;
    int status = terminal->Run([&](Console& console) {
        OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
        SelectChannel(console.channels, 1);
        PrintText(console, std::string(600, 'n'), Ending::LineEnd);
        before = SourceSite::Here();
        CloseChannel(console.channels, console.files, console.process, 1);
        EndProgram();
    });
    EXPECT_EQ(status, 61);
    EXPECT_EQ(
        terminal->streams.output,
        ErrorReport(ErrorNumber::DiskFull, CallSiteOf(SourceSite{before.file, before.line + 1})));
}

// Only a whole line marks the run's work done, and while the append still defers the
// interruptions, so that a signal that came meanwhile cannot end the run as a failure.
TEST(CloseChannel, WholeOutputMarksTheWorkDoneBeforeTheDeferralIsLetGo) {
    auto terminal = Redirected("Ann\r\n");
    EXPECT_EQ(Append(*terminal, kLine), 0);
    EXPECT_EQ(terminal->process.deferralsAtWorkDone, 1);
    auto failed = Redirected("Ann\r\n");
    failed->files.faults.push_back({Call::Sync, FileError::DeviceIo});
    EXPECT_EQ(Append(*failed, kLine), 57);
    EXPECT_EQ(failed->process.deferralsAtWorkDone, -1);
}

}  // namespace
