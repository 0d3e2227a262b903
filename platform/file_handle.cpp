// The owning file handle: moved, it leaves an empty handle behind; destroyed, it closes.
#include "platform/file_handle.h"

#include <utility>

FileHandle::FileHandle(FileHandle&& other) noexcept
    : files_(other.files_), handle_(std::exchange(other.handle_, -1)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        Close();
        files_ = other.files_;
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

FileHandle::~FileHandle() { Close(); }

FileResult FileHandle::Close() {
    if (handle_ < 0) {
        return {};
    }
    return files_->Close(std::exchange(handle_, -1));
}
