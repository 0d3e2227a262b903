// The causes table of the append channel.
#include "console/channel_errors.h"

namespace {

struct CauseRow {
    FileError error;
    ErrorNumber number;
    ChannelStep step = ChannelStep::Any;
};

// The first row that fits wins. A failure of the disk itself takes the number of the first of
// its causes in this order: a lock or sharing violation, write protection, a missing unit, a
// write fault, a drive not ready, an unknown medium, anything else.
constexpr CauseRow kCauseTable[] = {
    // Creating: no room for the new file's directory entry.
    {FileError::DiskFull, ErrorNumber::TooManyFiles, ChannelStep::Create},
    {FileError::DirectoryFull, ErrorNumber::TooManyFiles},
    {FileError::NotFound, ErrorNumber::PathNotFound},
    {FileError::PathNotFound, ErrorNumber::PathNotFound},
    {FileError::AccessDenied, ErrorNumber::PathFileAccessError},
    {FileError::TooManyOpenFiles, ErrorNumber::PathFileAccessError},
    // Locked, in use by another program, or a write-protected disk.
    {FileError::LockViolation, ErrorNumber::PermissionDenied},
    {FileError::SharingViolation, ErrorNumber::PermissionDenied},
    {FileError::WriteProtected, ErrorNumber::PermissionDenied},
    {FileError::DeviceUnavailable, ErrorNumber::DeviceUnavailable},
    {FileError::WriteFault, ErrorNumber::DeviceFault},
    {FileError::NotReady, ErrorNumber::DiskNotReady},
    {FileError::MediaError, ErrorNumber::DiskMediaError},
    {FileError::DeviceIo, ErrorNumber::DeviceIoError},
    {FileError::DiskFull, ErrorNumber::DiskFull},
    {FileError::OutOfMemory, ErrorNumber::OutOfMemory},
};

}  // namespace

ErrorNumber ChannelError(FileError error, ChannelStep step) {
    for (const auto& row : kCauseTable) {
        if (row.error == error && (row.step == ChannelStep::Any || row.step == step)) {
            return row.number;
        }
    }
    return ErrorNumber::PathFileAccessError;
}

bool AccessRefused(FileError error) {
    return error == FileError::AccessDenied || error == FileError::WriteProtected ||
           error == FileError::SharingViolation;
}

bool LockUnsupported(FileError error) { return error == FileError::Unsupported; }
