// The file system on POSIX: open(2), lseek(2), read(2), write(2), fallocate(2), ftruncate(2),
// fsync(2), flock(2), fstat(2), lstat(2), fchmod(2), unlink(2) and close(2), each retried when a
// signal interrupts it.
#pragma once

#include "platform/file_system.h"

class PosixFileSystem : public FileSystem {
public:
    // Sets SIGXFSZ to be ignored for the whole process, so that a write beyond the file size
    // limit comes back short (or with EFBIG) instead of killing the program.
    PosixFileSystem();

    FileResult FullPath(const std::string& name, std::string& path) override;
    FileResult Open(const std::string& path, OpenMode mode) override;
    FileResult Create(const std::string& path) override;
    FileResult Seek(int handle, std::int64_t position) override;
    FileResult SeekToEnd(int handle) override;
    FileResult Read(int handle, char* data, std::size_t size) override;
    FileResult Write(int handle, std::string_view bytes) override;
    // fallocate with FALLOC_FL_KEEP_SIZE, after the check against RLIMIT_FSIZE, which it does
    // not make itself.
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
    // strerror(3)'s text, in the locale's language.
    std::string SystemMessage(int systemError) const override;
};
