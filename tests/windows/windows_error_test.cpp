// The Windows errors that no test on this machine can bring about, as the errno values the
// append channel turns into its error numbers.
#include "platform/windows/windows_error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>

namespace {

TEST(ErrnoFromWindowsError, GivesEachCauseItsErrno) {
    struct Case {
        DWORD error;
        int expected;
    };
    constexpr Case kCases[] = {
        {ERROR_DISK_FULL, ENOSPC},
        {ERROR_HANDLE_DISK_FULL, ENOSPC},
        {ERROR_NOT_ENOUGH_QUOTA, ENOSPC},
        {ERROR_WRITE_PROTECT, EROFS},
        {ERROR_NOT_READY, ENXIO},
        {ERROR_CRC, EIO},
        {ERROR_SECTOR_NOT_FOUND, EIO},
        {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
        {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
        {ERROR_NOT_SUPPORTED, ENOTSUP},
        {ERROR_SHARING_VIOLATION, ETXTBSY},
        {ERROR_LOCK_VIOLATION, EWOULDBLOCK},
        {ERROR_BAD_NETPATH, ENOENT},
        {ERROR_INVALID_NAME, EINVAL},
        {0xFFFF, EINVAL},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ErrnoFromWindowsError(c.error), c.expected) << "error " << c.error;
    }
}

}  // namespace
