// What the operator sees when the file system refuses the append: each cause of a refusal reported
// with its error number and message, the refused step's own where it has one.
#include "console/channel_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "console/file_channel.h"
#include "console/screen_output.h"
#include "fakes/fake_terminal.h"

namespace {

using Call = FakeFileSystem::Call;

constexpr char kPath[] = "/bbs/POINTS.CTL";

struct Report {
    int status = 0;
    std::string message;  // the report line's message, before " in module "
};

// Appends a line to POINTS.CTL (made empty first when the refused call is not its creation) on a
// console with redirected streams, while call fails once with error.
Report AppendRefused(Call call, FileError error) {
    FakeTerminal terminal;
    terminal.RedirectInput("");
    terminal.RedirectOutput();
    if (call != Call::Create) {
        terminal.files.AddFile(kPath, "Ann\r\n");
    }
    terminal.files.faults.push_back({call, error});
    Report report;
    report.status = terminal.Run([](Console& console) {
        OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
        SelectChannel(console.channels, 1);
        PrintText(console, "Joe", Ending::LineEnd);
        CloseChannel(console.channels, console.files, console.process, 1);
        EndProgram();
    });
    const std::string& output = terminal.streams.output;
    std::size_t end = output.find(" in module ");
    report.message = end == std::string::npos || end < 2 ? output : output.substr(2, end - 2);
    return report;
}

TEST(ChannelError, EachCauseIsReportedWithItsNumberAndMessage) {
    struct Case {
        Call call;
        FileError error;
        int status;
        const char* message;
    };
    // Reading the old tail refused: the cause alone decides; creating the file: its own numbers.
    constexpr Case kCases[] = {
        {Call::Read, FileError::NotFound, 76, "Path not found"},
        {Call::Read, FileError::PathNotFound, 76, "Path not found"},
        {Call::Read, FileError::AccessDenied, 75, "Path/File access error"},
        {Call::Read, FileError::TooManyOpenFiles, 75, "Path/File access error"},
        {Call::Read, FileError::SharingViolation, 70, "Permission denied"},
        {Call::Read, FileError::LockViolation, 70, "Permission denied"},
        {Call::Read, FileError::WriteProtected, 70, "Permission denied"},
        {Call::Read, FileError::DiskFull, 61, "Disk full"},
        {Call::Read, FileError::DirectoryFull, 67, "Too many files"},
        {Call::Read, FileError::DeviceUnavailable, 68, "Device unavailable"},
        {Call::Read, FileError::WriteFault, 25, "Device fault"},
        {Call::Read, FileError::NotReady, 71, "Disk not ready"},
        {Call::Read, FileError::MediaError, 72, "Disk-media error"},
        {Call::Read, FileError::DeviceIo, 57, "Device I/O error"},
        {Call::Read, FileError::OutOfMemory, 7, "Out of memory"},
        {Call::Read, FileError::Invalid, 75, "Path/File access error"},
        {Call::Read, FileError::Other, 75, "Path/File access error"},
        // A full disk refusing a new file has no room for its directory entry.
        {Call::Create, FileError::DiskFull, 67, "Too many files"},
        {Call::Create, FileError::DirectoryFull, 67, "Too many files"},
        {Call::Create, FileError::PathNotFound, 76, "Path not found"},
        {Call::Create, FileError::AccessDenied, 75, "Path/File access error"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.message) + ", cause " +
                     std::to_string(static_cast<int>(c.error)));
        Report report = AppendRefused(c.call, c.error);
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(report.message, c.message);
    }
}

// A file system that keeps no locks is appended to without one.
TEST(ChannelError, UnsupportedLockIsNoRefusal) {
    Report report = AppendRefused(Call::Lock, FileError::Unsupported);
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.message, "");
}

}  // namespace
