// The file system on Windows: CreateFileW with full sharing, SetFilePointerEx, ReadFile,
// WriteFile, SetFileInformationByHandle, SetEndOfFile, FlushFileBuffers, LockFileEx,
// DuplicateHandle, GetFileInformationByHandle and CloseHandle. Paths come in code page 437;
// handles are the system's own, which fit in an int.
#pragma once

#include <cstdint>

#include "platform/file_system.h"

class WindowsFileSystem : public FileSystem {
public:
    // The byte that the lock covers: far beyond the end of any real file, so that the lock,
    // which Windows enforces, never stops another program reading or writing the file itself.
    static constexpr std::int64_t kLockOffset = 0x7FFF'FFFF'FFFF'FFFE;

    FileResult FullPath(const std::string& name, std::string& path) override;
    FileResult Open(const std::string& path, OpenMode mode) override;
    FileResult Create(const std::string& path) override;
    FileResult Seek(int handle, std::int64_t position) override;
    FileResult SeekToEnd(int handle) override;
    FileResult Read(int handle, char* data, std::size_t size) override;
    FileResult Write(int handle, std::string_view bytes) override;
    // The file's allocation set by SetFileInformationByHandle (FileAllocationInfo); where the
    // file system refuses that, the free space of the current directory's disk, where the file
    // is, checked instead.
    FileResult Reserve(int handle, std::int64_t position, std::int64_t length) override;
    FileResult Truncate(int handle, std::int64_t size) override;
    FileResult Sync(int handle) override;
    FileResult Lock(int handle) override;
    FileResult Duplicate(int handle) override;
    FileResult Close(int handle) override;
    FileResult Identify(int handle, FileIdentity& identity) override;
    FileResult Exists(const std::string& path) override;
    FileResult CreateNew(const std::string& path, int like) override;
    FileResult OpenOrdinary(const std::string& path) override;
    FileResult Remove(const std::string& path) override;
    FileResult SyncDirectory(const std::string& path) override;
    // FormatMessageW's text, in the user's language.
    std::string SystemMessage(int systemError) const override;
};
