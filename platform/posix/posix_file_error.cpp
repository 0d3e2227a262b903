// errno values as file system causes, from one table.
#include "platform/posix/posix_file_error.h"

#include <cerrno>

namespace {

struct ErrnoRow {
    int errnoValue;
    FileError error;
};

constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, FileError::NotFound},
    {ENOTDIR, FileError::PathNotFound},
    {EACCES, FileError::AccessDenied},
    {EPERM, FileError::AccessDenied},
    {EISDIR, FileError::AccessDenied},
    {EMFILE, FileError::TooManyOpenFiles},
    {ENFILE, FileError::TooManyOpenFiles},
    {EWOULDBLOCK, FileError::LockViolation},
    {EAGAIN, FileError::LockViolation},
    // A program being run from the file: it is in use.
    {ETXTBSY, FileError::SharingViolation},
    {EROFS, FileError::WriteProtected},
    // A quota, and the largest file allowed, are the disk's end as far as this user goes.
    {ENOSPC, FileError::DiskFull},
    {EDQUOT, FileError::DiskFull},
    {EFBIG, FileError::DiskFull},
    {EIO, FileError::DeviceIo},
    {ENXIO, FileError::DeviceUnavailable},
    {ENODEV, FileError::DeviceUnavailable},
    {ENOMEM, FileError::OutOfMemory},
    {ENOLCK, FileError::Unsupported},
    {EOPNOTSUPP, FileError::Unsupported},
    {ENOTSUP, FileError::Unsupported},
    {EINVAL, FileError::Invalid},
};

}  // namespace

FileError FileErrorFromErrno(int error) {
    for (const auto& row : kErrnoTable) {
        if (row.errnoValue == error) {
            return row.error;
        }
    }
    return FileError::Other;
}

FileResult RefusalFromErrno(int error) { return FileResult{0, FileErrorFromErrno(error), error}; }
