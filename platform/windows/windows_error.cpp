// Windows system error codes as errno values, from one table.
#include "platform/windows/windows_error.h"

#include <windows.h>

#include <cerrno>

namespace {

struct ErrorRow {
    DWORD windowsError;
    int errnoValue;
};

constexpr ErrorRow kErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, ENOENT},
    {ERROR_PATH_NOT_FOUND, ENOENT},
    {ERROR_INVALID_DRIVE, ENOENT},
    {ERROR_BAD_NETPATH, ENOENT},
    {ERROR_BAD_NET_NAME, ENOENT},
    {ERROR_ACCESS_DENIED, EACCES},
    {ERROR_CURRENT_DIRECTORY, EACCES},
    {ERROR_NETWORK_ACCESS_DENIED, EACCES},
    {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
    {ERROR_INVALID_HANDLE, EBADF},
    {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
    {ERROR_OUTOFMEMORY, ENOMEM},
    {ERROR_FILE_EXISTS, EEXIST},
    {ERROR_ALREADY_EXISTS, EEXIST},
    // Opened by another program that shares it not, or a region locked by another program.
    {ERROR_SHARING_VIOLATION, ETXTBSY},
    {ERROR_LOCK_VIOLATION, EWOULDBLOCK},
    {ERROR_WRITE_PROTECT, EROFS},
    {ERROR_DISK_FULL, ENOSPC},
    {ERROR_HANDLE_DISK_FULL, ENOSPC},
    {ERROR_NOT_ENOUGH_QUOTA, ENOSPC},
    {ERROR_FILE_TOO_LARGE, EFBIG},
    {ERROR_CRC, EIO},
    {ERROR_SEEK, EIO},
    {ERROR_SECTOR_NOT_FOUND, EIO},
    {ERROR_WRITE_FAULT, EIO},
    {ERROR_READ_FAULT, EIO},
    {ERROR_GEN_FAILURE, EIO},
    {ERROR_IO_DEVICE, EIO},
    // The device behind the file is not there or not ready.
    {ERROR_NOT_READY, ENXIO},
    {ERROR_DEV_NOT_EXIST, ENXIO},
    {ERROR_NETNAME_DELETED, ENXIO},
    // A file system that keeps no byte-range locks.
    {ERROR_NOT_SUPPORTED, ENOTSUP},
    {ERROR_INVALID_FUNCTION, ENOTSUP},
    {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},
};

}  // namespace

int ErrnoFromWindowsError(std::uint32_t error) {
    for (const auto& row : kErrorTable) {
        if (row.windowsError == error) {
            return row.errnoValue;
        }
    }
    return EINVAL;
}
