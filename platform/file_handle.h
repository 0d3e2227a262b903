// An owning file handle: one open handle of a FileSystem, closed when its owner goes, so that no
// error path has to remember to close it.
#pragma once

#include "platform/file_system.h"

class FileHandle {
public:
    FileHandle() = default;
    // Takes over handle, an open handle of files.
    FileHandle(FileSystem& files, int handle) : files_(&files), handle_(handle) {}
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    // Closes a handle still open; a failure is ignored, there being nobody left to tell.
    ~FileHandle();

    bool IsOpen() const { return handle_ >= 0; }
    // The handle for the FileSystem's calls; -1 when none is open.
    int Get() const { return handle_; }

    // Closes now and reports the outcome; the handle is gone either way. Nothing when not open.
    FileResult Close();

private:
    FileSystem* files_ = nullptr;
    int handle_ = -1;
};
