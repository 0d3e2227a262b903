// The file system on Windows: files opened with full sharing, handles passed as ints, and the
// system's error codes turned into the causes.
#include "platform/windows/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/windows/cp437_path.h"
#include "platform/windows/windows_error.h"

namespace {

// Other programs, a mailer reading POINTS.CTL above all, may open the file while it is open here.
constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A 64-bit system's handles carry 32 significant bits, so they pass through an int and back.
HANDLE ToHandle(int handle) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle)); }

int ToInt(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)); }

FileResult LastError() { return RefusalFromWindowsError(GetLastError()); }

FileResult Done(BOOL ok, std::int64_t value = 0) { return ok ? FileResult{value} : LastError(); }

FileResult MovePointer(HANDLE handle, std::int64_t distance, DWORD from) {
    LARGE_INTEGER move{};
    move.QuadPart = distance;
    LARGE_INTEGER position{};
    BOOL ok = SetFilePointerEx(handle, move, &position, from);
    return Done(ok, position.QuadPart);
}

OVERLAPPED LockRegion() {
    OVERLAPPED region{};
    auto offset = static_cast<std::uint64_t>(WindowsFileSystem::kLockOffset);
    region.Offset = static_cast<DWORD>(offset & 0xFFFF'FFFFU);
    region.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return region;
}

// Attributes that make a name something other than an ordinary file.
constexpr DWORD kNotOrdinary =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

bool NameMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_DELETE_PENDING;
}

// The extended disposition of Windows 10 1709 and later, which the build, made for older
// systems too, does not declare: its class number and its record.
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDispositionDelete = 0x1;
constexpr DWORD kDispositionPosixSemantics = 0x2;
struct DispositionEx {
    DWORD flags;
};

// A deletion that takes the name away at once (POSIX semantics, Windows 10 1709 and later on
// NTFS); elsewhere the name goes when the last handle closes, which is at once here: a journal
// is only opened under the file's lock.
bool DeleteOnClose(HANDLE handle) {
    DispositionEx posix{kDispositionDelete | kDispositionPosixSemantics};
    if (SetFileInformationByHandle(handle, kFileDispositionInfoEx, &posix, sizeof posix)) {
        return true;
    }
    FILE_DISPOSITION_INFO plain{};
    plain.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &plain, sizeof plain) != 0;
}

}  // namespace

FileResult WindowsFileSystem::FullPath(const std::string& name, std::string& path) {
    // Only whether the current directory can be found out matters: the name is opened relative
    // to it, and names the directory as it is at the open.
    if (GetCurrentDirectoryW(0, nullptr) == 0) {
        return LastError();
    }
    path = name;
    return {};
}

FileResult WindowsFileSystem::Open(const std::string& path, OpenMode mode) {
    DWORD access = mode == OpenMode::ReadWrite ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    HANDLE handle = CreateFileW(Cp437PathToWide(path).c_str(), access, kFullSharing, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    return FileResult{ToInt(handle)};
}

FileResult WindowsFileSystem::Create(const std::string& path) {
    HANDLE handle = CreateFileW(Cp437PathToWide(path).c_str(), GENERIC_WRITE, kFullSharing, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return {};
        }
        return RefusalFromWindowsError(error);
    }
    return Close(ToInt(handle));
}

FileResult WindowsFileSystem::Seek(int handle, std::int64_t position) {
    return MovePointer(ToHandle(handle), position, FILE_BEGIN);
}

FileResult WindowsFileSystem::SeekToEnd(int handle) {
    return MovePointer(ToHandle(handle), 0, FILE_END);
}

FileResult WindowsFileSystem::Read(int handle, char* data, std::size_t size) {
    DWORD count = 0;
    auto asked = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    BOOL ok = ReadFile(ToHandle(handle), data, asked, &count, nullptr);
    return Done(ok, count);
}

FileResult WindowsFileSystem::Write(int handle, std::string_view bytes) {
    DWORD count = 0;
    auto given = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
    BOOL ok = WriteFile(ToHandle(handle), bytes.data(), given, &count, nullptr);
    // A write that the full disk cut short reports what it wrote; the next one the error.
    if (!ok && count > 0) {
        return FileResult{count};
    }
    return Done(ok, count);
}

// An allocation never below the file's size, which would cut the file.
FileResult WindowsFileSystem::Reserve(int handle, std::int64_t position, std::int64_t length) {
    HANDLE file = ToHandle(handle);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        return LastError();
    }
    std::int64_t end = position + length;
    FILE_ALLOCATION_INFO allocation{};
    allocation.AllocationSize.QuadPart = std::max<std::int64_t>(size.QuadPart, end);
    if (SetFileInformationByHandle(file, FileAllocationInfo, &allocation, sizeof allocation)) {
        return {};
    }
    FileResult refused = LastError();
    if (refused.error == FileError::DiskFull) {
        return refused;
    }
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(nullptr, &available, nullptr, nullptr)) {
        return refused;
    }
    if (end > size.QuadPart && static_cast<ULONGLONG>(end - size.QuadPart) > available.QuadPart) {
        return RefusalFromWindowsError(ERROR_DISK_FULL);
    }
    return {};
}

// SetEndOfFile cuts the file at its file position: that position is kept and put back.
FileResult WindowsFileSystem::Truncate(int handle, std::int64_t size) {
    HANDLE file = ToHandle(handle);
    FileResult position = MovePointer(file, 0, FILE_CURRENT);
    if (!position.Ok()) {
        return position;
    }
    FileResult moved = MovePointer(file, size, FILE_BEGIN);
    if (!moved.Ok()) {
        return moved;
    }
    FileResult cut = Done(SetEndOfFile(file));
    FileResult back = MovePointer(file, position.value, FILE_BEGIN);
    if (!cut.Ok()) {
        return cut;
    }
    return back.Ok() ? FileResult{} : back;
}

FileResult WindowsFileSystem::Sync(int handle) { return Done(FlushFileBuffers(ToHandle(handle))); }

FileResult WindowsFileSystem::Lock(int handle) {
    OVERLAPPED region = LockRegion();
    return Done(LockFileEx(ToHandle(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                           1, 0, &region));
}

FileResult WindowsFileSystem::Duplicate(int handle) {
    HANDLE process = GetCurrentProcess();
    HANDLE copy = nullptr;
    BOOL ok =
        DuplicateHandle(process, ToHandle(handle), process, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return Done(ok, ToInt(copy));
}

FileResult WindowsFileSystem::Close(int handle) { return Done(CloseHandle(ToHandle(handle))); }

FileResult WindowsFileSystem::Identify(int handle, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(ToHandle(handle), &information)) {
        return LastError();
    }
    identity.device = information.dwVolumeSerialNumber;
    identity.index =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return {};
}

FileResult WindowsFileSystem::Exists(const std::string& path) {
    if (GetFileAttributesW(Cp437PathToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
        return FileResult{1};
    }
    DWORD error = GetLastError();
    return NameMissing(error) ? FileResult{0} : FileResult{0, FileErrorFromWindowsError(error)};
}

// The new file takes the rights the directory gives its files, as the file itself did.
FileResult WindowsFileSystem::CreateNew(const std::string& path, int /*like*/) {
    HANDLE handle =
        CreateFileW(Cp437PathToWide(path).c_str(), GENERIC_WRITE, kFullSharing, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    return FileResult{ToInt(handle)};
}

FileResult WindowsFileSystem::OpenOrdinary(const std::string& path) {
    HANDLE handle = CreateFileW(Cp437PathToWide(path).c_str(), GENERIC_READ, kFullSharing, nullptr,
                                OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return NameMissing(error) ? FileResult{0, FileError::NotFound}
                                  : FileResult{0, FileErrorFromWindowsError(error)};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & kNotOrdinary) != 0) {
        CloseHandle(handle);
        return FileResult{0, FileError::Invalid};
    }
    return FileResult{ToInt(handle)};
}

FileResult WindowsFileSystem::Remove(const std::string& path) {
    HANDLE handle = CreateFileW(Cp437PathToWide(path).c_str(), DELETE, kFullSharing, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        return NameMissing(error) ? FileResult{0, FileError::NotFound}
                                  : FileResult{0, FileErrorFromWindowsError(error)};
    }
    bool deleted = DeleteOnClose(handle);
    FileResult failed = deleted ? FileResult{} : LastError();
    CloseHandle(handle);
    return failed;
}

// A directory cannot be flushed from a program: NTFS keeps its names in its own log.
FileResult WindowsFileSystem::SyncDirectory(const std::string& /*path*/) { return {}; }
std::string WindowsFileSystem::SystemMessage(int systemError) const {
    return WindowsErrorMessage(static_cast<std::uint32_t>(systemError));
}
