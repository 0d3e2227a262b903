// The errno values of the POSIX file system as the causes the append channel turns into its
// error numbers.
#include "platform/posix/posix_file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(FileErrorFromErrno, GivesEachValueItsCause) {
    struct Case {
        int error;
        FileError expected;
    };
    constexpr Case kCases[] = {
        {ENOENT, FileError::NotFound},          {ENOTDIR, FileError::PathNotFound},
        {EACCES, FileError::AccessDenied},      {EISDIR, FileError::AccessDenied},
        {EMFILE, FileError::TooManyOpenFiles},  {EWOULDBLOCK, FileError::LockViolation},
        {ETXTBSY, FileError::SharingViolation}, {EROFS, FileError::WriteProtected},
        {ENOSPC, FileError::DiskFull},          {EDQUOT, FileError::DiskFull},
        {EFBIG, FileError::DiskFull},           {EIO, FileError::DeviceIo},
        {ENXIO, FileError::DeviceUnavailable},  {ENOMEM, FileError::OutOfMemory},
        {ENOLCK, FileError::Unsupported},       {EOPNOTSUPP, FileError::Unsupported},
        {EINVAL, FileError::Invalid},           {ENAMETOOLONG, FileError::Other},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(FileErrorFromErrno(c.error), c.expected) << "errno " << c.error;
    }
}

}  // namespace
