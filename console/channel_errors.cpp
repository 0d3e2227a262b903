// The errno table of the append channel.
#include "console/channel_errors.h"

#include <cerrno>

namespace {

struct ErrnoRow {
    int error;
    ErrorNumber number;
    ChannelStep step = ChannelStep::Any;
};

// The first row that fits wins.
constexpr ErrnoRow kErrnoTable[] = {
    // Creating: no room for the new file's directory entry.
    {ENOSPC, ErrorNumber::TooManyFiles, ChannelStep::Create},
    {EDQUOT, ErrorNumber::TooManyFiles, ChannelStep::Create},
    {ENOENT, ErrorNumber::PathNotFound},
    {ENOTDIR, ErrorNumber::PathNotFound},
    {EACCES, ErrorNumber::PathFileAccessError},
    {EPERM, ErrorNumber::PathFileAccessError},
    {EISDIR, ErrorNumber::PathFileAccessError},
    {EMFILE, ErrorNumber::PathFileAccessError},
    {ENFILE, ErrorNumber::PathFileAccessError},
    // Locked, in use by another program, or a write-protected disk.
    {EWOULDBLOCK, ErrorNumber::PermissionDenied},
    {EAGAIN, ErrorNumber::PermissionDenied},
    {ETXTBSY, ErrorNumber::PermissionDenied},
    {EROFS, ErrorNumber::PermissionDenied},
    {ENOSPC, ErrorNumber::DiskFull},
    {EDQUOT, ErrorNumber::DiskFull},
    {EFBIG, ErrorNumber::DiskFull},
    {EIO, ErrorNumber::DeviceIoError},
    // The device behind the file is not there.
    {ENXIO, ErrorNumber::DeviceUnavailable},
    {ENODEV, ErrorNumber::DeviceUnavailable},
    {ENOMEM, ErrorNumber::OutOfMemory},
};

}  // namespace

ErrorNumber ChannelError(int error, ChannelStep step) {
    for (const auto& row : kErrnoTable) {
        if (row.error == error && (row.step == ChannelStep::Any || row.step == step)) {
            return row.number;
        }
    }
    return ErrorNumber::PathFileAccessError;
}

bool AccessRefused(int error) {
    return error == EACCES || error == EPERM || error == EISDIR || error == EROFS ||
           error == ETXTBSY;
}

bool LockUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP;
}
