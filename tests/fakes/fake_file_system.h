// An in-memory file system for tests: files and directories by full path, handles that share an
// open file as duplicates do, and faults to order: a full disk, failing calls, a held lock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

class FakeFileSystem : public FileSystem {
public:
    enum class Call {
        Open,
        Create,
        Seek,
        Read,
        Write,
        Reserve,
        Truncate,
        Sync,
        Lock,
        Duplicate,
        Close
    };

    // One call of a kind that fails with error: the first of its kind, or the one after `skip`
    // calls of that kind succeeded. The calls after it succeed again.
    struct Fault {
        Call call;
        FileError error;
        int skip = 0;
    };

    // The current directory is "/bbs", which exists.
    FakeFileSystem();

    FileResult FullPath(const std::string& name, std::string& path) override;
    FileResult Open(const std::string& path, OpenMode mode) override;
    FileResult Create(const std::string& path) override;
    FileResult Seek(int handle, std::int64_t position) override;
    FileResult SeekToEnd(int handle) override;
    FileResult Read(int handle, char* data, std::size_t size) override;
    FileResult Write(int handle, std::string_view bytes) override;
    // DiskFull when spaceLeft cannot take the bytes beyond the file's end.
    FileResult Reserve(int handle, std::int64_t position, std::int64_t length) override;
    FileResult Truncate(int handle, std::int64_t size) override;
    FileResult Sync(int handle) override;
    FileResult Lock(int handle) override;
    FileResult Duplicate(int handle) override;
    FileResult Close(int handle) override;
    // "system error N" for the code of any refusal, which is kSystemErrorBase plus its cause.
    std::string SystemMessage(int systemError) const override;

    static constexpr int kSystemErrorBase = 1000;

    // Puts an ordinary file at path; its directory is made too.
    void AddFile(const std::string& path, const std::string& bytes);
    // The bytes of the file at path; none when there is no file.
    std::optional<std::string> Contents(const std::string& path) const;
    int OpenHandles() const { return static_cast<int>(handles_.size()); }

    std::string currentDirectory = "/bbs";
    FileError currentDirectoryError = FileError::None;  // FullPath fails with this when set
    std::set<std::string> directories;                  // a path here is a directory, never a file
    std::set<std::string> readOnly;         // files that refuse being opened for writing
    std::set<std::string> writeOnly;        // files that refuse reading
    std::set<std::string> lockedElsewhere;  // files whose lock another program holds
    std::optional<std::int64_t> spaceLeft;  // bytes the disk can still take; unlimited if none
    std::vector<Fault> faults;
    std::vector<std::size_t> writeSizes;  // the size of every successful write, in order
    int syncs = 0;
    // When set: the count of the process's deferrals of the interruptions from outside at the
    // moment; calls made while it is 0 are counted in undeferredCalls.
    const int* deferrals = nullptr;
    int undeferredCalls = 0;

private:
    struct File {
        std::string bytes;
    };
    struct OpenFile {
        std::shared_ptr<File> file;
        std::string path;
        std::int64_t position = 0;
    };

    // The refusal for error, with the system's code that stands for it.
    static FileResult Refused(FileError error);
    // The error of the fault ordered for this call, or None.
    FileError Injected(Call call);
    OpenFile* Find(int handle);
    bool ParentExists(const std::string& path) const;

    std::map<std::string, std::shared_ptr<File>> files_;
    std::map<int, std::shared_ptr<OpenFile>> handles_;
    std::map<Call, int> calls_;
    int nextHandle_ = 3;
};
