// The append channel on the in-memory file system: where the new line lands, the buffer's
// writes, the channel's print zones and numbers, and faults that must leave the file as it was.
#include "console/file_channel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/run_error.h"
#include "console/screen_output.h"
#include "fakes/fake_terminal.h"

namespace {

using Call = FakeFileSystem::Call;

constexpr char kPath[] = "/bbs/POINTS.CTL";
constexpr char kLine[] = "Joe,D:\\OUT\\X.HLO";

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
        OpenForAppend(console, "POINTS.CTL", 1);
        SelectChannel(console, 1);
        PrintText(console, text, Ending::LineEnd);
        CloseChannel(console, 1);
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
    }
}

TEST(CloseChannel, BufferReachesTheFileInWholeBuffersAndAtClose) {
    struct Case {
        std::size_t textLength;
        std::vector<std::size_t> writes;
    };
    // 510 bytes and CR LF fill the buffer exactly, which is written at close; with 511 the LF
    // is the 513th byte.
    const Case kCases[] = {
        {16, {18}}, {510, {512}}, {511, {512, 1}}, {600, {512, 90}}, {1100, {512, 512, 78}},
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
            OpenForAppend(console, "POINTS.CTL", 1);
            SelectChannel(console, 1);
            PrintText(console, c.first, Ending::NextZone);
            PrintText(console, "v", Ending::LineEnd);
            CloseChannel(console, 1);
            EndProgram();
        });
        EXPECT_EQ(terminal->files.Contents(kPath), c.file);
    }
}

TEST(PrintToChannel, LineEndReturnsOutputToTheScreen) {
    auto terminal = Redirected();
    terminal->Run([](Console& console) {
        OpenForAppend(console, "POINTS.CTL", 1);
        SelectChannel(console, 1);
        PrintText(console, "a", Ending::SameLine);
        PrintText(console, "b", Ending::LineEnd);
        PrintText(console, "shown", Ending::LineEnd);
        CloseChannel(console, 1);
        CloseChannel(console, 1);  // not open any more: nothing happens
        EndProgram();
    });
    EXPECT_EQ(terminal->files.Contents(kPath), "ab\r\n");
    EXPECT_EQ(terminal->streams.output, "shown\r\n");
}

TEST(RegisterChannelHooks, OpenChannelIsClosedAtTheEndOfTheRun) {
    auto terminal = Redirected("Ann\r\n\x1A");
    int status = terminal->Run([](Console& console) {
        OpenForAppend(console, "POINTS.CTL", 1);
        SelectChannel(console, 1);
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
            OpenForAppend(console, c.name, c.number);
            if (c.secondOpen != 0) {
                OpenForAppend(console, c.name, c.secondOpen);
            }
            if (c.selected != 0) {
                SelectChannel(console, c.selected);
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
    auto fail = [](Call call, int error, int skip = 0) {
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
        {"no free handle", old, fail(Call::Open, EMFILE), kLine, 75, "Path/File access error"},
        {"write-protected disk", old,
         [](FakeFileSystem& f) {
             f.faults.push_back({Call::Open, EROFS});
             f.faults.push_back({Call::Open, EROFS, 1});
         },
         kLine, 70, "Permission denied"},
        {"lock held elsewhere", old, [](FakeFileSystem& f) { f.lockedElsewhere.insert(kPath); },
         kLine, 70, "Permission denied"},
        {"no memory", old, fail(Call::Open, ENOMEM), kLine, 7, "Out of memory"},
        {"current directory unknown", old,
         [](FakeFileSystem& f) { f.currentDirectoryError = ENOENT; }, kLine, 68,
         "Device unavailable"},
        {"directory missing", std::nullopt, [](FakeFileSystem& f) { f.directories.erase("/bbs"); },
         kLine, 76, "Path not found"},
        {"no room for a new entry", std::nullopt, fail(Call::Create, ENOSPC), kLine, 67,
         "Too many files"},
        {"creating refused", std::nullopt, fail(Call::Create, EACCES), kLine, 75,
         "Path/File access error"},
        {"tail unreadable", old, fail(Call::Read, EIO), kLine, 57, "Device I/O error"},
        {"disk full part way", old, [](FakeFileSystem& f) { f.spaceLeft = 5; }, kLine, 61,
         "Disk full"},
        {"disk full at once", old, [](FakeFileSystem& f) { f.spaceLeft = 0; }, kLine, 61,
         "Disk full"},
        {"disk full over an old tail", marked, [](FakeFileSystem& f) { f.spaceLeft = 0; }, longText,
         61, "Disk full"},
        {"file too large", old, fail(Call::Write, EFBIG), kLine, 61, "Disk full"},
        {"write fails", old, fail(Call::Write, EIO), kLine, 57, "Device I/O error"},
        {"second buffer does not fit", marked, [](FakeFileSystem& f) { f.spaceLeft = 520; },
         longText, 61, "Disk full"},
        {"second buffer write fails", marked, fail(Call::Write, EIO, 1), longText, 57,
         "Device I/O error"},
        {"cutting the old tail fails", marked, fail(Call::Truncate, EIO), kLine, 57,
         "Device I/O error"},
        {"sync fails", marked, fail(Call::Sync, EIO), longText, 57, "Device I/O error"},
        {"close fails", marked, fail(Call::Close, EIO), longText, 57, "Device I/O error"},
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
    }
}

// A full buffer that cannot be written is reported at the PrintText call that filled it.
TEST(PrintToChannel, FailedWriteIsReportedAtTheCallersPlace) {
    auto terminal = Redirected("");
    terminal->files.spaceLeft = 0;
    SourceSite before;
    int status = terminal->Run([&](Console& console) {
        OpenForAppend(console, "POINTS.CTL", 1);
        SelectChannel(console, 1);
        before = SourceSite::Here();
        PrintText(console, std::string(600, 'n'), Ending::LineEnd);
        EndProgram();
    });
    EXPECT_EQ(status, 61);
    EXPECT_EQ(
        terminal->streams.output,
        ErrorReport(ErrorNumber::DiskFull, CallSiteOf(SourceSite{before.file, before.line + 1})));
}

}  // namespace
