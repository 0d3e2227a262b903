// The in-memory file system for tests: the ordered faults found by counting the calls of each
// kind, every call logged, the calls made while the interruptions from outside were not deferred
// counted, and a cut run frozen where it died.
#include "fakes/fake_file_system.h"

#include <algorithm>

namespace {

// Keeps files, directories and links in memory and answers each call the way a disk would, with
// failures a test can order. Apart from FullPath, every call of the interface passes through
// Injected, which logs it, notices the cut and picks the ordered fault; only then are the rules
// for paths, rights and space applied. Calls on a handle look the handle up first, so an unknown
// one is refused without being logged or counted. A name maps to a shared File and a handle to a
// shared OpenFile, which is why bytes outlive a removed name and duplicates move one position.
// Every refusal is made by Refused.
const char* CallName(FakeFileSystem::Call call) {
    using Call = FakeFileSystem::Call;
    switch (call) {
        case Call::Open:
            return "Open";
        case Call::Create:
            return "Create";
        case Call::Seek:
            return "Seek";
        case Call::Read:
            return "Read";
        case Call::Write:
            return "Write";
        case Call::Reserve:
            return "Reserve";
        case Call::Truncate:
            return "Truncate";
        case Call::Sync:
            return "Sync";
        case Call::Lock:
            return "Lock";
        case Call::Duplicate:
            return "Duplicate";
        case Call::Close:
            return "Close";
        case Call::Identify:
            return "Identify";
        case Call::Exists:
            return "Exists";
        case Call::CreateNew:
            return "CreateNew";
        case Call::OpenOrdinary:
            return "OpenOrdinary";
        case Call::Remove:
            return "Remove";
        case Call::SyncDirectory:
            return "SyncDirectory";
    }
    return "?";
}

// A path without a slash comes back whole: find_last_of gives npos, and npos + 1 wraps to 0.
std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

FakeFileSystem::FakeFileSystem() { directories.insert(currentDirectory); }

// Must run before a call changes any file, since a fault has to leave the files as they were. The
// log, the cut and the fault counters advance here together, so one call counts once in each.
FileError FakeFileSystem::Injected(Call call, const std::string& path) {
    // Tested before the log is touched, so the cut call stays the last entry.
    if (dead_) {
        return FileError::Other;
    }
    const std::string file = BaseName(path);
    log_.push_back(std::string(CallName(call)) + " " + file);
    // The size is taken after the push, so the first call is number 1 and a cutCall_ of 0 never
    // matches.
    if (cutCall_ != 0 && static_cast<int>(log_.size()) == cutCall_) {
        dead_ = true;  // this call still takes effect
    }
    if (deferrals != nullptr && *deferrals == 0) {
        ++undeferredCalls;
    }
    // The count is of earlier calls of this kind on this file, failed ones included. With skip = 2
    // the calls counted 0 and 1 pass, the third fails and the fourth passes again.
    int count = calls_[{call, file}]++;
    for (const auto& fault : faults) {
        if (fault.call == call && fault.file == file && count == fault.skip) {
            return fault.error;
        }
    }
    return FileError::None;
}

// Files, directories, links, space left and the recorded write sizes and syncs stay, as a disk
// outlives a process. nextHandle_ is not set back either, so a handle number of the dead run is
// not given out again and is refused as unknown.
void FakeFileSystem::Restart() {
    handles_.clear();
    faults.clear();
    calls_.clear();
    log_.clear();
    cutCall_ = 0;
    cutBytes_ = SIZE_MAX;
    dead_ = false;
}

// The pointer belongs to handles_ and is good only until the last handle sharing that open file is
// closed.
FakeFileSystem::OpenFile* FakeFileSystem::Find(int handle) {
    auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : it->second.get();
}

std::string FakeFileSystem::PathOf(int handle) {
    OpenFile* open = Find(handle);
    return open == nullptr ? "" : open->path;
}

// Only the directory directly above is looked up. A bare name without a slash has no parent and
// gives false.
bool FakeFileSystem::ParentExists(const std::string& path) const {
    auto slash = path.find_last_of('/');
    return slash != std::string::npos && directories.count(path.substr(0, slash)) != 0;
}

FileResult FakeFileSystem::Refused(FileError error) {
    return FileResult{0, error, kSystemErrorBase + static_cast<int>(error)};
}

std::string FakeFileSystem::SystemMessage(int systemError) const {
    return "system error " + std::to_string(systemError);
}

// Does not pass through Injected, so it counts undeferred calls itself, takes no Fault and neither
// shows in the log nor moves the number CutAt counts to. On refusal path is left as it was.
FileResult FakeFileSystem::FullPath(const std::string& name, std::string& path) {
    if (deferrals != nullptr && *deferrals == 0) {
        ++undeferredCalls;
    }
    if (currentDirectoryError != FileError::None) {
        return Refused(currentDirectoryError);
    }
    path = currentDirectory + "/" + name;
    return {};
}

FileResult FakeFileSystem::Open(const std::string& path, OpenMode mode) {
    if (FileError error = Injected(Call::Open, path); error != FileError::None) {
        return Refused(error);
    }
    if (directories.count(path) != 0) {
        return Refused(FileError::AccessDenied);
    }
    auto it = files_.find(path);
    if (it == files_.end() || !ParentExists(path)) {
        return Refused(FileError::NotFound);
    }
    // A writeOnly file is refused here only for ReadWrite. Opened in another mode it gets a
    // handle, and Read refuses it later.
    if (readOnly.count(path) != 0 || (mode == OpenMode::ReadWrite && writeOnly.count(path))) {
        return Refused(FileError::AccessDenied);
    }
    int handle = nextHandle_++;
    // Each opening gets its own position but shares the File, so bytes written through one handle
    // are seen through the others.
    handles_[handle] = std::make_shared<OpenFile>(OpenFile{it->second, path, 0});
    return FileResult{handle};
}

FileResult FakeFileSystem::Create(const std::string& path) {
    if (FileError error = Injected(Call::Create, path); error != FileError::None) {
        return Refused(error);
    }
    if (!ParentExists(path)) {
        return Refused(FileError::NotFound);
    }
    // An existing file keeps its bytes and its index; creating it again succeeds and changes
    // nothing. No handle is given, so the caller must still open it.
    if (files_.count(path) == 0) {
        files_.emplace(path, std::make_shared<File>(File{"", nextIndex_++}));
    }
    return {};
}

FileResult FakeFileSystem::Seek(int handle, std::int64_t position) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Seek, open->path); error != FileError::None) {
        return Refused(error);
    }
    // The position is not held to the file's size: past the end Read gives 0 bytes and Write fills
    // the gap.
    open->position = position;
    return FileResult{position};
}

FileResult FakeFileSystem::SeekToEnd(int handle) {
    OpenFile* open = Find(handle);
    // An unknown handle is passed on with 0 so that Seek makes the refusal. In the log and for
    // faults this is a Seek.
    return Seek(handle, open ? static_cast<std::int64_t>(open->file->bytes.size()) : 0);
}

FileResult FakeFileSystem::Read(int handle, char* data, std::size_t size) {
    OpenFile* open = Find(handle);
    if (open == nullptr || writeOnly.count(open->path) != 0) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Read, open->path); error != FileError::None) {
        return Refused(error);
    }
    const std::string& bytes = open->file->bytes;
    // Held to the size because string::copy throws when its start lies past the end. At or past
    // the end the read succeeds with 0 bytes.
    auto start = std::min(static_cast<std::size_t>(open->position), bytes.size());
    std::size_t count = bytes.copy(data, size, start);
    open->position += static_cast<std::int64_t>(count);
    return FileResult{static_cast<std::int64_t>(count)};
}

FileResult FakeFileSystem::Write(int handle, std::string_view bytes) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Write, open->path); error != FileError::None) {
        return Refused(error);
    }
    // Only the cut call itself gets here with dead_ set, as Injected refuses the later ones.
    // Without a byte count given to CutAt, cutBytes_ is SIZE_MAX and the whole write lands.
    if (dead_) {
        bytes = bytes.substr(0, std::min(bytes.size(), cutBytes_));
    }
    std::string& content = open->file->bytes;
    auto position = static_cast<std::size_t>(open->position);
    std::size_t count = bytes.size();
    if (spaceLeft) {
        // Only bytes beyond the file's end take space.
        auto limit = content.size() + static_cast<std::size_t>(*spaceLeft);
        // With 10 bytes in the file, 3 left on the disk and 8 bytes to write at position 8, limit
        // is 13 and count becomes 5: two bytes overwrite, three are new, and spaceLeft ends at 0.
        // Such a short write is a success with the smaller count.
        count = position >= limit ? 0 : std::min(count, limit - position);
        // DiskFull comes only when not one byte fits; an empty write is no failure.
        if (count == 0 && !bytes.empty()) {
            return Refused(FileError::DiskFull);
        }
    }
    // The file grows before the bytes are put in, because replace throws for a position past the
    // end. A gap left by a seek is filled with zero bytes and is charged to spaceLeft too.
    if (content.size() < position + count) {
        if (spaceLeft) {
            *spaceLeft -= static_cast<std::int64_t>(position + count - content.size());
        }
        content.resize(position + count);
    }
    content.replace(position, count, bytes.substr(0, count));
    open->position += static_cast<std::int64_t>(count);
    if (BaseName(open->path) == "POINTS.CTL") {
        writeSizes.push_back(count);
    }
    return FileResult{static_cast<std::int64_t>(count)};
}

FileResult FakeFileSystem::Reserve(int handle, std::int64_t position, std::int64_t length) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Reserve, open->path); error != FileError::None) {
        return Refused(error);
    }
    auto size = static_cast<std::int64_t>(open->file->bytes.size());
    // Only asks whether the room is there: neither the file nor spaceLeft changes. For a file of
    // 10 bytes, position 8 and length 5 need 3 more bytes.
    if (spaceLeft && position + length - size > *spaceLeft) {
        return Refused(FileError::DiskFull);
    }
    return {};
}

FileResult FakeFileSystem::Truncate(int handle, std::int64_t size) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Truncate, open->path); error != FileError::None) {
        return Refused(error);
    }
    std::string& content = open->file->bytes;
    // Cutting 100 bytes down to 40 gives 60 back to the disk. Positions of open handles stay where
    // they were.
    if (spaceLeft) {
        *spaceLeft += static_cast<std::int64_t>(content.size()) - size;
    }
    content.resize(static_cast<std::size_t>(size));
    return {};
}

FileResult FakeFileSystem::Sync(int handle) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Sync, open->path); error != FileError::None) {
        return Refused(error);
    }
    if (BaseName(open->path) == "POINTS.CTL") {
        ++syncs;
    }
    return {};
}

FileResult FakeFileSystem::Lock(int handle) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Lock, open->path); error != FileError::None) {
        return Refused(error);
    }
    // Only lockedElsewhere decides; a lock that is granted leaves no record here.
    if (lockedElsewhere.count(open->path) != 0) {
        return Refused(FileError::LockViolation);
    }
    return {};
}

FileResult FakeFileSystem::Duplicate(int handle) {
    auto it = handles_.find(handle);
    if (it == handles_.end()) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Duplicate, it->second->path); error != FileError::None) {
        return Refused(error);
    }
    int copy = nextHandle_++;
    // Both handles point to one OpenFile, so a seek, read or write through either moves the
    // position of both. Closing one leaves the other usable.
    handles_[copy] = it->second;
    return FileResult{copy};
}

FileResult FakeFileSystem::Close(int handle) {
    // Taken before the erase, which may destroy the OpenFile that holds the path.
    std::string path = PathOf(handle);
    // The handle is gone before a fault is looked up, so a Close that fails by order still
    // releases it.
    if (handles_.erase(handle) == 0) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Close, path); error != FileError::None) {
        return Refused(error);
    }
    return {};
}

FileResult FakeFileSystem::Identify(int handle, FileIdentity& identity) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Identify, open->path); error != FileError::None) {
        return Refused(error);
    }
    // The first value is the same for every file, so the index alone tells two files apart.
    // Handles opened separately on one file give equal identities.
    identity = FileIdentity{1, open->file->index};
    return {};
}

FileResult FakeFileSystem::Exists(const std::string& path) {
    if (FileError error = Injected(Call::Exists, path); error != FileError::None) {
        return Refused(error);
    }
    bool there = files_.count(path) != 0 || directories.count(path) != 0 || links.count(path);
    // Absence is a success with value 0; an error means that the question itself failed. A link
    // counts as there although it leads nowhere.
    return FileResult{there ? 1 : 0};
}

FileResult FakeFileSystem::CreateNew(const std::string& path, int like) {
    if (FileError error = Injected(Call::CreateNew, path); error != FileError::None) {
        return Refused(error);
    }
    // like needs only to be an open handle; nothing is taken from it.
    if (Find(like) == nullptr || !ParentExists(path)) {
        return Refused(FileError::NotFound);
    }
    if (readOnlyDirectories.count(path.substr(0, path.find_last_of('/'))) != 0) {
        return Refused(FileError::AccessDenied);
    }
    // A name already in use by a file, directory or link is refused, so an existing file is never
    // emptied or opened here.
    if (files_.count(path) != 0 || directories.count(path) != 0 || links.count(path) != 0) {
        return Refused(FileError::Other);
    }
    auto file = std::make_shared<File>(File{"", nextIndex_++});
    files_[path] = file;
    int handle = nextHandle_++;
    handles_[handle] = std::make_shared<OpenFile>(OpenFile{file, path, 0});
    return FileResult{handle};
}

FileResult FakeFileSystem::OpenOrdinary(const std::string& path) {
    if (FileError error = Injected(Call::OpenOrdinary, path); error != FileError::None) {
        return Refused(error);
    }
    // Tested before files_, so a link or directory gives Invalid and not NotFound.
    if (links.count(path) != 0 || directories.count(path) != 0) {
        return Refused(FileError::Invalid);
    }
    auto it = files_.find(path);
    if (it == files_.end()) {
        return Refused(FileError::NotFound);
    }
    int handle = nextHandle_++;
    handles_[handle] = std::make_shared<OpenFile>(OpenFile{it->second, path, 0});
    return FileResult{handle};
}

FileResult FakeFileSystem::Remove(const std::string& path) {
    if (FileError error = Injected(Call::Remove, path); error != FileError::None) {
        return Refused(error);
    }
    if (readOnlyDirectories.count(path.substr(0, path.find_last_of('/'))) != 0 ||
        directories.count(path) != 0) {
        return Refused(FileError::AccessDenied);
    }
    // Only the name goes. Handles still open keep the File alive and go on reading and writing it.
    // The links are tried only when no file had the name.
    if (files_.erase(path) == 0 && links.erase(path) == 0) {
        return Refused(FileError::NotFound);
    }
    return {};
}

FileResult FakeFileSystem::SyncDirectory(const std::string& path) {
    // Takes the path of an entry and syncs the directory above it, so the log and the faults carry
    // the directory's name: "/bbs/A.TXT" is logged as "SyncDirectory bbs", and a Fault for it
    // needs file = "bbs".
    if (FileError error = Injected(Call::SyncDirectory, path.substr(0, path.find_last_of('/')));
        error != FileError::None) {
        return Refused(error);
    }
    ++directorySyncs;
    return {};
}

// Sets the scene without being logged, faulted or charged to spaceLeft. At a path already in use a
// new File with a new index takes the name, while handles opened before keep the old one.
void FakeFileSystem::AddFile(const std::string& path, const std::string& bytes) {
    directories.insert(path.substr(0, path.find_last_of('/')));
    files_[path] = std::make_shared<File>(File{bytes, nextIndex_++});
}

// Reads the map directly, so it also works after a cut and shows what the dead run left behind.
std::optional<std::string> FakeFileSystem::Contents(const std::string& path) const {
    auto it = files_.find(path);
    if (it == files_.end()) {
        return std::nullopt;
    }
    return it->second->bytes;
}
