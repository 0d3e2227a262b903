// The Windows errors that no test on this machine can bring about, as the causes the append
// channel turns into its error numbers.
#include "platform/windows/windows_error.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(FileErrorFromWindowsError, GivesEachCodeItsCause) {
    struct Case {
        DWORD error;
        FileError expected;
    };
    constexpr Case kCases[] = {
        {ERROR_FILE_NOT_FOUND, FileError::NotFound},
        {ERROR_PATH_NOT_FOUND, FileError::PathNotFound},
        {ERROR_BAD_NETPATH, FileError::PathNotFound},
        {ERROR_DISK_FULL, FileError::DiskFull},
        {ERROR_HANDLE_DISK_FULL, FileError::DiskFull},
        {ERROR_NOT_ENOUGH_QUOTA, FileError::DiskFull},
        {ERROR_CANNOT_MAKE, FileError::DirectoryFull},
        {ERROR_WRITE_PROTECT, FileError::WriteProtected},
        {ERROR_BAD_UNIT, FileError::DeviceUnavailable},
        {ERROR_NOT_READY, FileError::NotReady},
        {ERROR_NO_MEDIA_IN_DRIVE, FileError::NotReady},
        {ERROR_WRITE_FAULT, FileError::WriteFault},
        {ERROR_NOT_DOS_DISK, FileError::MediaError},
        {ERROR_UNRECOGNIZED_MEDIA, FileError::MediaError},
        {ERROR_CRC, FileError::DeviceIo},
        {ERROR_SECTOR_NOT_FOUND, FileError::DeviceIo},
        {ERROR_GEN_FAILURE, FileError::DeviceIo},
        {ERROR_TOO_MANY_OPEN_FILES, FileError::TooManyOpenFiles},
        {ERROR_NOT_ENOUGH_MEMORY, FileError::OutOfMemory},
        {ERROR_NOT_SUPPORTED, FileError::Unsupported},
        {ERROR_SHARING_VIOLATION, FileError::SharingViolation},
        {ERROR_LOCK_VIOLATION, FileError::LockViolation},
        {ERROR_INVALID_NAME, FileError::Other},
        {0xFFFF, FileError::Other},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(FileErrorFromWindowsError(c.error), c.expected) << "error " << c.error;
    }
}

}  // namespace
