// Windows system error codes as file system causes, from one table.
#include "platform/windows/windows_error.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace {

// Turns Windows error codes into the causes that the file system's results carry, and into text a
// user can read. A code is looked up in a constant table to get its cause, and the result built
// from it keeps the raw number beside that cause, so the system's message can still be fetched
// later. Message text comes from Windows in UTF-16 and passes through the UTF-8 conversion at the
// end. The functions share nothing but the constant table, so they can be called in any order.
struct ErrorRow {
    DWORD windowsError;
    FileError error;
};

// No code appears twice, so the order of rows does not affect the answer. Several codes share one
// cause, so the cause alone does not give the code back. Moving a code to or from DiskFull also
// changes WindowsFileSystem::Reserve, which returns that cause at once but checks the free space
// after other refusals.
constexpr ErrorRow kErrorTable[] = {
    {ERROR_FILE_NOT_FOUND, FileError::NotFound},
    {ERROR_PATH_NOT_FOUND, FileError::PathNotFound},
    {ERROR_INVALID_DRIVE, FileError::PathNotFound},
    {ERROR_BAD_NETPATH, FileError::PathNotFound},
    {ERROR_BAD_NET_NAME, FileError::PathNotFound},
    {ERROR_ACCESS_DENIED, FileError::AccessDenied},
    {ERROR_CURRENT_DIRECTORY, FileError::AccessDenied},
    {ERROR_NETWORK_ACCESS_DENIED, FileError::AccessDenied},
    {ERROR_TOO_MANY_OPEN_FILES, FileError::TooManyOpenFiles},
    {ERROR_NOT_ENOUGH_MEMORY, FileError::OutOfMemory},
    {ERROR_OUTOFMEMORY, FileError::OutOfMemory},
    // Opened by another program that shares it not, or a region locked by another program.
    {ERROR_SHARING_VIOLATION, FileError::SharingViolation},
    {ERROR_LOCK_VIOLATION, FileError::LockViolation},
    {ERROR_DISK_FULL, FileError::DiskFull},
    {ERROR_HANDLE_DISK_FULL, FileError::DiskFull},
    {ERROR_NOT_ENOUGH_QUOTA, FileError::DiskFull},
    {ERROR_FILE_TOO_LARGE, FileError::DiskFull},
    // The directory has no room for another entry.
    {ERROR_CANNOT_MAKE, FileError::DirectoryFull},
    // The critical errors of the disk, in the order of the DOS codes 13h to 1Fh.
    {ERROR_WRITE_PROTECT, FileError::WriteProtected},
    {ERROR_BAD_UNIT, FileError::DeviceUnavailable},
    {ERROR_NOT_READY, FileError::NotReady},
    {ERROR_BAD_COMMAND, FileError::DeviceIo},
    {ERROR_CRC, FileError::DeviceIo},
    {ERROR_BAD_LENGTH, FileError::DeviceIo},
    {ERROR_SEEK, FileError::DeviceIo},
    {ERROR_NOT_DOS_DISK, FileError::MediaError},
    {ERROR_SECTOR_NOT_FOUND, FileError::DeviceIo},
    {ERROR_WRITE_FAULT, FileError::WriteFault},
    {ERROR_READ_FAULT, FileError::DeviceIo},
    {ERROR_GEN_FAILURE, FileError::DeviceIo},
    // Their successors of later systems.
    {ERROR_NO_MEDIA_IN_DRIVE, FileError::NotReady},
    {ERROR_UNRECOGNIZED_MEDIA, FileError::MediaError},
    {ERROR_IO_DEVICE, FileError::DeviceIo},
    {ERROR_DEV_NOT_EXIST, FileError::DeviceUnavailable},
    {ERROR_NETNAME_DELETED, FileError::DeviceUnavailable},
    // A file system that keeps no byte-range locks.
    {ERROR_NOT_SUPPORTED, FileError::Unsupported},
    {ERROR_INVALID_FUNCTION, FileError::Unsupported},
    {ERROR_INVALID_PARAMETER, FileError::Invalid},
};

}  // namespace

FileError FileErrorFromWindowsError(std::uint32_t error) {
    for (const auto& row : kErrorTable) {
        if (row.windowsError == error) {
            return row.error;
        }
    }
    // ERROR_FILE_EXISTS, for one, has no row and ends here, which is why WindowsFileSystem::Create
    // compares the raw code itself.
    return FileError::Other;
}

FileResult RefusalFromWindowsError(std::uint32_t error) {
    return FileResult{0, FileErrorFromWindowsError(error), static_cast<int>(error)};
}

std::string WindowsErrorMessage(std::uint32_t error) {
    wchar_t message[512];
    // IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments are passed to
    // fill them. On failure the length is 0 and the text below is empty.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, message, std::size(message), nullptr);
    std::wstring_view text(message, length);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
        text.remove_suffix(1);
    }
    // The period can be seen only once the line end is gone: "Access is denied.\r\n" first loses
    // \r\n, then one period.
    if (!text.empty() && text.back() == L'.') {
        text.remove_suffix(1);
    }
    return Utf8FromWide(text);
}

std::wstring WideFromUtf8(std::string_view text) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    auto size = static_cast<int>(text.size());
    // The first call only measures. As the size is passed explicitly, no terminating null is
    // counted or written.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    auto size = static_cast<int>(text.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    // A failed measurement gives 0, hence an empty string, and the second call then writes
    // nothing.
    std::string bytes(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}
