// An in-memory file system for tests: files, directories and symbolic links by full path, handles
// that share an open file as duplicates do, a log of the calls, and faults to order: a full disk,
// failing calls, a held lock, and the run cut off in the middle of a call as a kill would cut it.
#pragma once

#include <cstddef>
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
        Close,
        Identify,
        Exists,
        CreateNew,
        OpenOrdinary,
        Remove,
        SyncDirectory
    };

    // One call of a kind on the file named file (its base name) that fails with error: the first
    // of its kind there, or the one after `skip` such calls succeeded. The calls after it succeed
    // again.
    struct Fault {
        Call call;
        FileError error;
        int skip = 0;
        std::string file = "POINTS.CTL";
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
    FileResult Identify(int handle, FileIdentity& identity) override;
    FileResult Exists(const std::string& path) override;
    FileResult CreateNew(const std::string& path, int like) override;
    FileResult OpenOrdinary(const std::string& path) override;
    FileResult Remove(const std::string& path) override;
    FileResult SyncDirectory(const std::string& path) override;

    // Ends the run in the middle of the call numbered call (from 1, over every call since the
    // start or the last Restart), as a kill would: the call takes effect, a write with only its
    // first bytes bytes, and every call after it fails and changes nothing, as for a process
    // that is gone, until Restart.
    void CutAt(int call, std::size_t bytes = SIZE_MAX) {
        cutCall_ = call;
        cutBytes_ = bytes;
    }
    // A new run after the last one died: its handles, and the locks they held, are gone, the
    // faults ordered for it too, and the calls are counted from 0 again.
    void Restart();
    // The calls made so far, each as its kind and its file's name ("Write POINTS.CTL").
    const std::vector<std::string>& Log() const { return log_; }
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
    std::set<std::string> links;                        // symbolic links, which lead nowhere here
    std::set<std::string> readOnlyDirectories;  // directories that take no new or removed name
    std::set<std::string> readOnly;             // files that refuse being opened for writing
    std::set<std::string> writeOnly;            // files that refuse reading
    std::set<std::string> lockedElsewhere;      // files whose lock another program holds
    std::optional<std::int64_t> spaceLeft;      // bytes the disk can still take; unlimited if none
    std::vector<Fault> faults;
    // Of POINTS.CTL alone: the size of every successful write, in order, and the syncs.
    std::vector<std::size_t> writeSizes;
    int syncs = 0;
    int directorySyncs = 0;
    // When set: the count of the process's deferrals of the interruptions from outside at the
    // moment; calls made while it is 0 are counted in undeferredCalls.
    const int* deferrals = nullptr;
    int undeferredCalls = 0;

private:
    struct File {
        std::string bytes;
        std::uint64_t index = 0;  // the file's number: its identity
    };
    struct OpenFile {
        std::shared_ptr<File> file;
        std::string path;
        std::int64_t position = 0;
    };

    // Logs the call and gives the error of the fault ordered for it, or None; Other once the
    // run is cut, and from the call the run is cut in on, nothing is logged any more.
    FileError Injected(Call call, const std::string& path);
    std::string PathOf(int handle);
    // The refusal for error, with the system's code that stands for it.
    static FileResult Refused(FileError error);
    OpenFile* Find(int handle);
    bool ParentExists(const std::string& path) const;

    std::map<std::string, std::shared_ptr<File>> files_;
    std::map<int, std::shared_ptr<OpenFile>> handles_;
    std::map<std::pair<Call, std::string>, int> calls_;
    int nextHandle_ = 3;
    std::uint64_t nextIndex_ = 1;
    std::vector<std::string> log_;
    int cutCall_ = 0;
    std::size_t cutBytes_ = SIZE_MAX;
    bool dead_ = false;
};
