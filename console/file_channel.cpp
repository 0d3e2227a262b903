// The append file channel. Nothing before the append point is ever rewritten, and a failure
// after it was found leaves the file exactly as it was before the channel opened it.
#include "console/file_channel.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>

#include "console/console.h"
#include "console/run_error.h"
#include "console/screen_output.h"

namespace {

constexpr char kEndOfFileMark = '\x1A';
constexpr std::int64_t kTailLength = 128;
constexpr int kZoneWidth = 14;
constexpr int kMaxChannelNumber = 255;

enum class Step { Any, Create };

struct ErrnoRow {
    int error;
    ErrorNumber number;
    Step step = Step::Any;
};

// The causes of the file system's refusals and what they are reported as; the first row that
// fits wins, and a cause not listed is a "Path/File access error".
constexpr ErrnoRow kErrnoTable[] = {
    // Creating: no room for the new file's directory entry.
    {ENOSPC, ErrorNumber::TooManyFiles, Step::Create},
    {EDQUOT, ErrorNumber::TooManyFiles, Step::Create},
    {ENOENT, ErrorNumber::PathNotFound},
    {ENOTDIR, ErrorNumber::PathNotFound},
    {EACCES, ErrorNumber::PathFileAccessError},
    {EPERM, ErrorNumber::PathFileAccessError},
    {EISDIR, ErrorNumber::PathFileAccessError},
    {EMFILE, ErrorNumber::PathFileAccessError},
    {ENFILE, ErrorNumber::PathFileAccessError},
    // Locked, in use by another program, or a write-protected disk.
    {EWOULDBLOCK, ErrorNumber::PermissionDenied},
    {EAGAIN, ErrorNumber::PermissionDenied},
    {ETXTBSY, ErrorNumber::PermissionDenied},
    {EROFS, ErrorNumber::PermissionDenied},
    {ENOSPC, ErrorNumber::DiskFull},
    {EDQUOT, ErrorNumber::DiskFull},
    {EFBIG, ErrorNumber::DiskFull},
    {EIO, ErrorNumber::DeviceIoError},
    // The device behind the file is not there.
    {ENXIO, ErrorNumber::DeviceUnavailable},
    {ENODEV, ErrorNumber::DeviceUnavailable},
    {ENOMEM, ErrorNumber::OutOfMemory},
};

ErrorNumber ChannelError(int error, Step step = Step::Any) {
    for (const auto& row : kErrnoTable) {
        if (row.error == error && (row.step == Step::Any || row.step == step)) {
            return row.number;
        }
    }
    return ErrorNumber::PathFileAccessError;
}

[[noreturn]] void Fail(int error, SourceSite where, Step step = Step::Any) {
    RunError(ChannelError(error, step), where);
}

// Refusals of read and write access, after which writing alone is tried.
bool AccessRefused(int error) {
    return error == EACCES || error == EPERM || error == EISDIR || error == EROFS ||
           error == ETXTBSY;
}

// A file system that keeps no locks (some network file systems) is appended to without one
// rather than refused.
bool LockUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP;
}

// Opens path for reading and writing, creating it when absent.
int OpenFile(FileSystem& files, const std::string& path, SourceSite where) {
    FileResult opened = files.Open(path, OpenMode::ReadWrite);
    if (opened.error == ENOENT) {
        FileResult created = files.Create(path);
        if (!created.Ok()) {
            Fail(created.error, where, Step::Create);
        }
        opened = files.Open(path, OpenMode::ReadWrite);
    }
    if (AccessRefused(opened.error)) {
        // Appending needs reading too, so a file that can only be written is refused as well.
        FileResult writable = files.Open(path, OpenMode::WriteOnly);
        if (writable.Ok()) {
            files.Close(static_cast<int>(writable.value));
            RunError(ErrorNumber::PathFileAccessError, where);
        }
        Fail(writable.error, where);
    }
    if (!opened.Ok()) {
        Fail(opened.error, where);
    }
    return static_cast<int>(opened.value);
}

// Takes the file's lock and gives the second handle that keeps it. The lock is held from finding
// the append point to the close, so that two runs at once neither lose nor interleave a line.
int LockFile(FileSystem& files, int handle, SourceSite where) {
    FileResult locked = files.Lock(handle);
    if (!locked.Ok() && !LockUnsupported(locked.error)) {
        files.Close(handle);
        Fail(locked.error, where);
    }
    FileResult lockHandle = files.Duplicate(handle);
    if (!lockHandle.Ok()) {
        files.Close(handle);
        Fail(lockHandle.error, where);
    }
    return static_cast<int>(lockHandle.value);
}

// Finds the append point, the first end-of-file mark among the last 128 bytes or else the end,
// keeps what lies from there on and positions the file there; the errno of a failure, or 0.
int FindAppendPoint(FileSystem& files, int handle, PriorContent& prior) {
    FileResult end = files.SeekToEnd(handle);
    if (!end.Ok()) {
        return end.error;
    }
    std::int64_t start = std::max<std::int64_t>(end.value - kTailLength, 0);
    std::string tail(static_cast<std::size_t>(end.value - start), '\0');
    std::size_t got = 0;
    if (!tail.empty()) {
        FileResult moved = files.Seek(handle, start);
        if (!moved.Ok()) {
            return moved.error;
        }
    }
    while (got < tail.size()) {
        FileResult read = files.Read(handle, tail.data() + got, tail.size() - got);
        if (!read.Ok()) {
            return read.error;
        }
        if (read.value == 0) {
            break;
        }
        got += static_cast<std::size_t>(read.value);
    }
    tail.resize(got);
    std::size_t mark = std::min(tail.find(kEndOfFileMark), tail.size());
    prior.appendPoint = start + static_cast<std::int64_t>(mark);
    prior.size = start + static_cast<std::int64_t>(got);
    prior.tail = tail.substr(mark);
    FileResult moved = files.Seek(handle, prior.appendPoint);
    return moved.Ok() ? 0 : moved.error;
}

FileChannel* FindChannel(Console& console, int number) {
    for (auto& channel : console.channels.open) {
        if (channel->Number() == number) {
            return channel.get();
        }
    }
    return nullptr;
}

void RemoveChannel(Console& console, const FileChannel* channel) {
    auto& open = console.channels.open;
    open.erase(std::remove_if(open.begin(), open.end(),
                              [&](const auto& entry) { return entry.get() == channel; }),
               open.end());
    if (FindChannel(console, console.channels.selected) == nullptr) {
        console.channels.selected = 0;
    }
}

// Puts the file back, destroys the channel and reports the error.
[[noreturn]] void FailChannel(Console& console, FileChannel& channel, int error, SourceSite where) {
    channel.GiveUp(console.files);
    RemoveChannel(console, &channel);
    Fail(error, where);
}

void PutBytes(Console& console, FileChannel& channel, std::string_view bytes, SourceSite where) {
    for (char byte : bytes) {
        if (int error = channel.Put(console.files, static_cast<std::uint8_t>(byte))) {
            FailChannel(console, channel, error, where);
        }
    }
}

void CloseEveryChannel(Console& console) {
    for (auto& channel : console.channels.open) {
        if (channel->Close(console.files) != 0) {
            channel->GiveUp(console.files);
        }
    }
    console.channels.open.clear();
    console.channels.selected = 0;
}

}  // namespace

FileChannel::FileChannel(std::uint8_t number, int handle, int lockHandle, PriorContent prior)
    : number_(number),
      handle_(handle),
      lockHandle_(lockHandle),
      prior_(std::move(prior)),
      position_(prior_.appendPoint) {}

int FileChannel::WriteBuffer(FileSystem& files) {
    std::string_view bytes(buffer_.data(), bufferFill_);
    // The bytes of a failed write are dropped, never written a second time.
    bufferFill_ = 0;
    if (bytes.empty()) {
        return 0;
    }
    FileResult written = files.Write(handle_, bytes);
    if (!written.Ok()) {
        return written.error;
    }
    position_ += written.value;
    // Fewer bytes written than given: the disk is full.
    return written.value < static_cast<std::int64_t>(bytes.size()) ? ENOSPC : 0;
}

int FileChannel::Put(FileSystem& files, std::uint8_t byte) {
    if (bufferFill_ == kBufferSize) {
        if (int error = WriteBuffer(files)) {
            return error;
        }
    }
    buffer_[bufferFill_++] = static_cast<char>(byte);
    if (byte == '\r') {
        column_ = 0;
    } else if (byte >= 0x20) {
        ++column_;
    }
    return 0;
}

int FileChannel::Close(FileSystem& files) {
    if (int error = WriteBuffer(files)) {
        return error;
    }
    // New output shorter than the old tail behind an end-of-file mark: the file ends with the
    // new output, so that nothing stale becomes part of the text.
    if (position_ < prior_.size) {
        if (FileResult cut = files.Truncate(handle_, position_); !cut.Ok()) {
            return cut.error;
        }
    }
    // "Done" is shown only for a line on stable storage. A special file that cannot be
    // synchronised (EINVAL) has no storage to reach.
    if (FileResult synced = files.Sync(handle_); !synced.Ok() && synced.error != EINVAL) {
        return synced.error;
    }
    FileResult closed = files.Close(handle_);
    handle_ = -1;
    if (!closed.Ok()) {
        return closed.error;
    }
    // Nothing was written through the lock's handle, so releasing it cannot lose the line.
    files.Close(lockHandle_);
    lockHandle_ = -1;
    return 0;
}

void FileChannel::GiveUp(FileSystem& files) {
    bufferFill_ = 0;
    if (lockHandle_ < 0) {
        return;
    }
    files.Truncate(lockHandle_, prior_.size);
    std::string_view tail = prior_.tail;
    if (!tail.empty() && files.Seek(lockHandle_, prior_.appendPoint).Ok()) {
        while (!tail.empty()) {
            FileResult put = files.Write(lockHandle_, tail);
            if (!put.Ok() || put.value == 0) {
                break;
            }
            tail.remove_prefix(static_cast<std::size_t>(put.value));
        }
    }
    files.Sync(lockHandle_);
    if (handle_ >= 0) {
        files.Close(handle_);
        handle_ = -1;
    }
    files.Close(lockHandle_);
    lockHandle_ = -1;
}

void OpenForAppend(Console& console, const Text& name, int number, SourceSite where) {
    if (number < 1 || number > kMaxChannelNumber || name.empty()) {
        RunError(ErrorNumber::BadFileNameOrNumber, where);
    }
    if (FindChannel(console, number) != nullptr) {
        RunError(ErrorNumber::FileAlreadyOpen, where);
    }
    FileSystem& files = console.files;
    std::string path;
    if (!files.FullPath(name, path).Ok()) {
        RunError(ErrorNumber::DeviceUnavailable, where);
    }
    int handle = OpenFile(files, path, where);
    int lockHandle = LockFile(files, handle, where);
    auto giveUpHandles = [&] {
        files.Close(handle);
        files.Close(lockHandle);
    };
    PriorContent prior;
    if (int error = FindAppendPoint(files, handle, prior)) {
        giveUpHandles();
        Fail(error, where);
    }
    try {
        console.channels.open.push_back(std::make_unique<FileChannel>(
            static_cast<std::uint8_t>(number), handle, lockHandle, std::move(prior)));
    } catch (const std::bad_alloc&) {
        giveUpHandles();
        RunError(ErrorNumber::OutOfMemory, where);
    }
}

void SelectChannel(Console& console, int number, SourceSite where) {
    if (FindChannel(console, number) == nullptr) {
        RunError(ErrorNumber::BadFileNameOrNumber, where);
    }
    console.channels.selected = number;
}

void PrintToChannel(Console& console, const Text& text, Ending ending, SourceSite where) {
    FileChannel* channel = FindChannel(console, console.channels.selected);
    if (channel == nullptr) {
        RunError(ErrorNumber::BadFileNameOrNumber, where);
    }
    PutBytes(console, *channel, text, where);
    if (ending == Ending::LineEnd) {
        PutBytes(console, *channel, "\r\n", where);
        console.channels.selected = 0;
    } else if (ending == Ending::NextZone) {
        // A channel has no line width, so the next zone is always reached.
        int blanks = kZoneWidth - channel->Column() % kZoneWidth;
        PutBytes(console, *channel, std::string(static_cast<std::size_t>(blanks), ' '), where);
    }
}

void CloseChannel(Console& console, int number, SourceSite where) {
    FileChannel* channel = FindChannel(console, number);
    if (channel == nullptr) {
        return;
    }
    if (int error = channel->Close(console.files)) {
        FailChannel(console, *channel, error, where);
    }
    RemoveChannel(console, channel);
}

void RegisterChannelHooks(Console& console) { console.endOfRunHooks.push_back(CloseEveryChannel); }
