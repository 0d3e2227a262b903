// The causes of the file system's refusals as the append channel's error numbers.
#include "console/channel_errors.h"

#include <gtest/gtest.h>

namespace {

TEST(ChannelError, GivesEachCauseItsNumber) {
    struct Case {
        FileError error;
        ChannelStep step;
        ErrorNumber expected;
    };
    using E = ErrorNumber;
    using S = ChannelStep;
    constexpr Case kCases[] = {
        {FileError::NotFound, S::Any, E::PathNotFound},
        {FileError::PathNotFound, S::Create, E::PathNotFound},
        {FileError::AccessDenied, S::Any, E::PathFileAccessError},
        {FileError::AccessDenied, S::Create, E::PathFileAccessError},
        {FileError::TooManyOpenFiles, S::Any, E::PathFileAccessError},
        {FileError::SharingViolation, S::Any, E::PermissionDenied},
        {FileError::LockViolation, S::Any, E::PermissionDenied},
        {FileError::WriteProtected, S::Any, E::PermissionDenied},
        {FileError::DiskFull, S::Any, E::DiskFull},
        // A full disk refusing a new file has no room for its directory entry.
        {FileError::DiskFull, S::Create, E::TooManyFiles},
        {FileError::DirectoryFull, S::Create, E::TooManyFiles},
        {FileError::DeviceUnavailable, S::Any, E::DeviceUnavailable},
        {FileError::WriteFault, S::Any, E::DeviceFault},
        {FileError::NotReady, S::Any, E::DiskNotReady},
        {FileError::MediaError, S::Any, E::DiskMediaError},
        {FileError::DeviceIo, S::Any, E::DeviceIoError},
        {FileError::OutOfMemory, S::Any, E::OutOfMemory},
        {FileError::Invalid, S::Any, E::PathFileAccessError},
        {FileError::Other, S::Any, E::PathFileAccessError},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ChannelError(c.error, c.step), c.expected)
            << "cause " << static_cast<int>(c.error) << " step " << static_cast<int>(c.step);
    }
}

}  // namespace
