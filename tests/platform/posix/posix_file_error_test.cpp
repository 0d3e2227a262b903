// The POSIX file system's errors as the operator sees them: the message that reports each, and
// the refusals that change what the append channel tries next.
#include "platform/posix/posix_file_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string_view>

#include "console/channel_errors.h"

namespace {

TEST(FileErrorFromErrno, EachErrorIsReportedWithTheMessageOfItsCause) {
    struct Case {
        int error;
        std::string_view message;
    };
    constexpr Case kCases[] = {
        {ENOENT, "Path not found"},
        {ENOTDIR, "Path not found"},
        {EACCES, "Path/File access error"},
        {EPERM, "Path/File access error"},
        {EISDIR, "Path/File access error"},
        {EMFILE, "Path/File access error"},
        {ENFILE, "Path/File access error"},
        {EINVAL, "Path/File access error"},
        {ENAMETOOLONG, "Path/File access error"},
        {EWOULDBLOCK, "Permission denied"},
        {ETXTBSY, "Permission denied"},
        {EROFS, "Permission denied"},
        // A quota and the largest file allowed are the disk's end as far as this user goes.
        {ENOSPC, "Disk full"},
        {EDQUOT, "Disk full"},
        {EFBIG, "Disk full"},
        {EIO, "Device I/O error"},
        {ENXIO, "Device unavailable"},
        {ENODEV, "Device unavailable"},
        {ENOMEM, "Out of memory"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ErrorMessage(ChannelError(FileErrorFromErrno(c.error))), c.message)
            << "errno " << c.error;
    }
}

TEST(FileErrorFromErrno, RefusalsThatChangeTheChannelsNextStep) {
    // Read and write access refused: writing alone is tried, to tell the file's access apart.
    for (int error : {EACCES, EPERM, EROFS, ETXTBSY}) {
        EXPECT_TRUE(AccessRefused(FileErrorFromErrno(error))) << "errno " << error;
    }
    EXPECT_FALSE(AccessRefused(FileErrorFromErrno(EIO)));
    // Another holder keeps the lock: the channel waits for it.
    EXPECT_EQ(FileErrorFromErrno(EWOULDBLOCK), FileError::LockViolation);
    // No locks on this file system: the file is appended to without one.
    for (int error : {ENOLCK, EOPNOTSUPP}) {
        EXPECT_TRUE(LockUnsupported(FileErrorFromErrno(error))) << "errno " << error;
    }
}

}  // namespace
