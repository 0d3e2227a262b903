// The file system as the append channel uses it: files opened by path and used through small
// integer handles. Every operation reports the cause of a refusal, named the same on every
// system, instead of throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Why the system refused an operation. Each layer maps its own codes onto these.
enum class FileError : std::uint8_t {
    None,
    NotFound,           // no file of that name
    PathNotFound,       // a directory of the path is missing, or is not a directory
    AccessDenied,       // the file refuses the access asked: read-only, a directory, no right
    SharingViolation,   // another program has the file open in a way that excludes this open
    LockViolation,      // another holder keeps the lock
    WriteProtected,     // the medium takes no writes: a read-only file system, a protected disk
    TooManyOpenFiles,   // no free handle
    DiskFull,           // no room for more bytes
    DirectoryFull,      // no room for a new directory entry
    OutOfMemory,        // the system had no memory for the call
    DeviceUnavailable,  // the drive or the device behind the file is not there
    NotReady,           // the drive is not ready, for example with no disk in it
    WriteFault,         // the device failed to write
    MediaError,         // the disk's media type is not recognised
    DeviceIo,           // any other failure of the device
    Unsupported,        // the file system does not do this at all (locks on some network shares)
    Invalid,            // the call does not apply to this file (syncing a special file)
    Other,              // a cause without a name of its own
};

// The outcome of one operation: a value (a handle, a position, a byte count) or an error.
struct FileResult {
    std::int64_t value = 0;
    FileError error = FileError::None;
    int systemError = 0;  // the system's own code for the refusal (errno, GetLastError()), or 0

    bool Ok() const { return error == FileError::None; }
};

// What tells one file from every other while it exists: the device (the volume) and the file's
// number on it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class OpenMode {
    ReadWrite,  // reading and writing, positioned at the start
    WriteOnly,  // writing alone; opened only to learn whether that is allowed, so it never blocks
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The path by which name is opened in the current directory; an error when the current
    // directory cannot be found out.
    virtual FileResult FullPath(const std::string& name, std::string& path) = 0;

    // Opens an existing file without creating it; the value is its handle.
    virtual FileResult Open(const std::string& path, OpenMode mode) = 0;

    // Creates path as an empty ordinary file and closes it again; a file already there is left
    // as it is and counts as success.
    virtual FileResult Create(const std::string& path) = 0;

    // Moves the file position to position; the value is the new position.
    virtual FileResult Seek(int handle, std::int64_t position) = 0;

    // Moves the file position to the end of the file; the value is the file's size.
    virtual FileResult SeekToEnd(int handle) = 0;

    // Reads up to size bytes at the file position; the value is the count read, 0 at the end.
    virtual FileResult Read(int handle, char* data, std::size_t size) = 0;

    // Writes bytes at the file position in one call; the value is the count written, which may
    // be less than given when the disk fills up.
    virtual FileResult Write(int handle, std::string_view bytes) = 0;

    // Reserves the room for length bytes from position on, leaving the file's size and content
    // as they are, so that writing them there cannot come back short: DiskFull when the disk, a
    // quota or the file size limit leaves no room for them; any other error when the file system
    // cannot reserve (Unsupported where it has no such call).
    virtual FileResult Reserve(int handle, std::int64_t position, std::int64_t length) = 0;

    // Sets the file's size to size, cutting off or adding zero bytes at its end.
    virtual FileResult Truncate(int handle, std::int64_t size) = 0;

    // Passes everything written so far to stable storage.
    virtual FileResult Sync(int handle) = 0;

    // Tries once to take the advisory exclusive lock of the open file: LockViolation while
    // another holder has it. The lock binds only programs that ask for it too, and ends when the
    // file's last handle closes.
    virtual FileResult Lock(int handle) = 0;

    // A second handle on the same open file: it shares the file position and the lock.
    virtual FileResult Duplicate(int handle) = 0;

    // Releases the handle, which is gone even when an error is reported.
    virtual FileResult Close(int handle) = 0;

    // The identity of the open file, the same through every handle on it.
    virtual FileResult Identify(int handle, FileIdentity& identity) = 0;

    // Whether anything has the name path, a symbolic link too (never followed): the value is 1
    // or 0.
    virtual FileResult Exists(const std::string& path) = 0;

    // Creates path as a new ordinary file for writing, only where nothing has that name yet (a
    // symbolic link counts), with the access rights of the open file like; the value is its handle.
    virtual FileResult CreateNew(const std::string& path, int like) = 0;

    // Opens path for reading where it is an ordinary file, never through a symbolic link and
    // without waiting: NotFound where nothing has the name, Invalid where it is anything else.
    virtual FileResult OpenOrdinary(const std::string& path) = 0;

    // Removes the name path; NotFound where nothing has it.
    virtual FileResult Remove(const std::string& path) = 0;

    // Passes the directory entries of path's directory to stable storage, so that a name made or
    // removed there survives a power cut; done where the system has no such call.
    virtual FileResult SyncDirectory(const std::string& path) = 0;
    // The system's own words for a refusal's systemError, as its error messages are written
    // (UTF-8 on Windows), without a final period or line end; empty when it has none.
    virtual std::string SystemMessage(int systemError) const = 0;
};
