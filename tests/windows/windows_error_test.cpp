// The Windows errors that no test on this machine can bring about, as the operator sees them: the
// message that reports each.
#include "platform/windows/windows_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "console/channel_errors.h"

namespace {

TEST(FileErrorFromWindowsError, EachCodeIsReportedWithTheMessageOfItsCause) {
    struct Case {
        DWORD error;
        std::string_view message;
    };
    constexpr Case kCases[] = {
        {ERROR_FILE_NOT_FOUND, "Path not found"},
        {ERROR_PATH_NOT_FOUND, "Path not found"},
        {ERROR_BAD_NETPATH, "Path not found"},
        {ERROR_DISK_FULL, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, "Disk full"},
        {ERROR_NOT_ENOUGH_QUOTA, "Disk full"},
        {ERROR_CANNOT_MAKE, "Too many files"},
        {ERROR_WRITE_PROTECT, "Permission denied"},
        {ERROR_SHARING_VIOLATION, "Permission denied"},
        {ERROR_LOCK_VIOLATION, "Permission denied"},
        {ERROR_BAD_UNIT, "Device unavailable"},
        {ERROR_NOT_READY, "Disk not ready"},
        {ERROR_NO_MEDIA_IN_DRIVE, "Disk not ready"},
        {ERROR_WRITE_FAULT, "Device fault"},
        {ERROR_NOT_DOS_DISK, "Disk-media error"},
        {ERROR_UNRECOGNIZED_MEDIA, "Disk-media error"},
        {ERROR_CRC, "Device I/O error"},
        {ERROR_SECTOR_NOT_FOUND, "Device I/O error"},
        {ERROR_GEN_FAILURE, "Device I/O error"},
        {ERROR_TOO_MANY_OPEN_FILES, "Path/File access error"},
        {ERROR_NOT_ENOUGH_MEMORY, "Out of memory"},
        {ERROR_INVALID_NAME, "Path/File access error"},
        {0xFFFF, "Path/File access error"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ErrorMessage(ChannelError(FileErrorFromWindowsError(c.error))), c.message)
            << "error " << c.error;
    }
}

TEST(FileErrorFromWindowsError, RefusalsThatChangeTheChannelsNextStep) {
    // Another holder keeps the lock: the channel waits for it.
    EXPECT_EQ(FileErrorFromWindowsError(ERROR_LOCK_VIOLATION), FileError::LockViolation);
    // No locks on this file system: the file is appended to without one.
    EXPECT_TRUE(LockUnsupported(FileErrorFromWindowsError(ERROR_NOT_SUPPORTED)));
    // Read and write access refused: writing alone is tried, to tell the file's access apart.
    for (DWORD error : {ERROR_WRITE_PROTECT, ERROR_SHARING_VIOLATION}) {
        EXPECT_TRUE(AccessRefused(FileErrorFromWindowsError(error))) << "error " << error;
    }
}

// Standard error's words for a code: the system's message as one line, without the final period
// and line end that FormatMessageW gives it; none for a code the system has no message for.
TEST(WindowsErrorMessage, IsTheSystemsMessageAsOneLine) {
    for (DWORD error : {ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ERROR_SHARING_VIOLATION}) {
        std::string message = WindowsErrorMessage(error);
        ASSERT_FALSE(message.empty()) << "error " << error;
        EXPECT_NE(message.back(), '.') << message;
        EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
        EXPECT_EQ(RefusalFromWindowsError(error).systemError, static_cast<int>(error));
    }
    EXPECT_EQ(WindowsErrorMessage(0x2000FFFF), "");
}

TEST(WindowsErrorMessage, Utf8AndUtf16RoundTrip) {
    const std::string text = "Zugriff verweigert \xC3\xA4\xE2\x82\xAC";
    EXPECT_EQ(WideFromUtf8(text), L"Zugriff verweigert \u00E4\u20AC");
    EXPECT_EQ(Utf8FromWide(WideFromUtf8(text)), text);
}

}  // namespace
