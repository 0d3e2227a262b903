// The in-memory file system for tests: the ordered faults found by counting the calls of each
// kind, and the calls made while the interruptions from outside were not deferred counted.
#include "fakes/fake_file_system.h"

#include <algorithm>

FakeFileSystem::FakeFileSystem() { directories.insert(currentDirectory); }

FileError FakeFileSystem::Injected(Call call) {
    if (deferrals != nullptr && *deferrals == 0) {
        ++undeferredCalls;
    }
    int count = calls_[call]++;
    for (const auto& fault : faults) {
        if (fault.call == call && count == fault.skip) {
            return fault.error;
        }
    }
    return FileError::None;
}

FakeFileSystem::OpenFile* FakeFileSystem::Find(int handle) {
    auto it = handles_.find(handle);
    return it == handles_.end() ? nullptr : it->second.get();
}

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
    if (FileError error = Injected(Call::Open); error != FileError::None) {
        return Refused(error);
    }
    if (directories.count(path) != 0) {
        return Refused(FileError::AccessDenied);
    }
    auto it = files_.find(path);
    if (it == files_.end() || !ParentExists(path)) {
        return Refused(FileError::NotFound);
    }
    if (readOnly.count(path) != 0 || (mode == OpenMode::ReadWrite && writeOnly.count(path))) {
        return Refused(FileError::AccessDenied);
    }
    int handle = nextHandle_++;
    handles_[handle] = std::make_shared<OpenFile>(OpenFile{it->second, path, 0});
    return FileResult{handle};
}

FileResult FakeFileSystem::Create(const std::string& path) {
    if (FileError error = Injected(Call::Create); error != FileError::None) {
        return Refused(error);
    }
    if (!ParentExists(path)) {
        return Refused(FileError::NotFound);
    }
    files_.emplace(path, std::make_shared<File>());
    return {};
}

FileResult FakeFileSystem::Seek(int handle, std::int64_t position) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Seek); error != FileError::None) {
        return Refused(error);
    }
    open->position = position;
    return FileResult{position};
}

FileResult FakeFileSystem::SeekToEnd(int handle) {
    OpenFile* open = Find(handle);
    return Seek(handle, open ? static_cast<std::int64_t>(open->file->bytes.size()) : 0);
}

FileResult FakeFileSystem::Read(int handle, char* data, std::size_t size) {
    OpenFile* open = Find(handle);
    if (open == nullptr || writeOnly.count(open->path) != 0) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Read); error != FileError::None) {
        return Refused(error);
    }
    const std::string& bytes = open->file->bytes;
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
    if (FileError error = Injected(Call::Write); error != FileError::None) {
        return Refused(error);
    }
    std::string& content = open->file->bytes;
    auto position = static_cast<std::size_t>(open->position);
    std::size_t count = bytes.size();
    if (spaceLeft) {
        // Only bytes beyond the file's end take space.
        auto limit = content.size() + static_cast<std::size_t>(*spaceLeft);
        count = position >= limit ? 0 : std::min(count, limit - position);
        if (count == 0 && !bytes.empty()) {
            return Refused(FileError::DiskFull);
        }
    }
    if (content.size() < position + count) {
        if (spaceLeft) {
            *spaceLeft -= static_cast<std::int64_t>(position + count - content.size());
        }
        content.resize(position + count);
    }
    content.replace(position, count, bytes.substr(0, count));
    open->position += static_cast<std::int64_t>(count);
    writeSizes.push_back(count);
    return FileResult{static_cast<std::int64_t>(count)};
}

FileResult FakeFileSystem::Reserve(int handle, std::int64_t position, std::int64_t length) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Reserve); error != FileError::None) {
        return Refused(error);
    }
    auto size = static_cast<std::int64_t>(open->file->bytes.size());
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
    if (FileError error = Injected(Call::Truncate); error != FileError::None) {
        return Refused(error);
    }
    std::string& content = open->file->bytes;
    if (spaceLeft) {
        *spaceLeft += static_cast<std::int64_t>(content.size()) - size;
    }
    content.resize(static_cast<std::size_t>(size));
    return {};
}

FileResult FakeFileSystem::Sync(int handle) {
    if (Find(handle) == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Sync); error != FileError::None) {
        return Refused(error);
    }
    ++syncs;
    return {};
}

FileResult FakeFileSystem::Lock(int handle) {
    OpenFile* open = Find(handle);
    if (open == nullptr) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Lock); error != FileError::None) {
        return Refused(error);
    }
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
    if (FileError error = Injected(Call::Duplicate); error != FileError::None) {
        return Refused(error);
    }
    int copy = nextHandle_++;
    handles_[copy] = it->second;
    return FileResult{copy};
}

FileResult FakeFileSystem::Close(int handle) {
    if (handles_.erase(handle) == 0) {
        return Refused(FileError::Other);
    }
    if (FileError error = Injected(Call::Close); error != FileError::None) {
        return Refused(error);
    }
    return {};
}

void FakeFileSystem::AddFile(const std::string& path, const std::string& bytes) {
    directories.insert(path.substr(0, path.find_last_of('/')));
    files_[path] = std::make_shared<File>(File{bytes});
}

std::optional<std::string> FakeFileSystem::Contents(const std::string& path) const {
    auto it = files_.find(path);
    if (it == files_.end()) {
        return std::nullopt;
    }
    return it->second->bytes;
}
