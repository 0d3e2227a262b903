// The append file channel. Nothing before the append point is ever rewritten. Whenever the run
// ends, the file holds its old bytes or the old bytes up to the append point and the whole new
// output, as any run that takes the file's lock sees it: where the run died in the middle, the
// journal beside the file puts the old bytes back first.
#include "console/file_channel.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "console/channel_errors.h"
#include "console/print_zone.h"
#include "console/run_error.h"

namespace {

constexpr char kEndOfFileMark = '\x1A';
constexpr std::int64_t kTailLength = 128;
constexpr int kMaxChannelNumber = 255;
// Another run holds the lock only while it appends, a matter of milliseconds; a holder that
// keeps it for seconds is another program, and the file counts as in use by it.
constexpr int kLockWaitMs = 5000;
constexpr int kLockRetryMs = 10;

// Ends the run with number for the refusal of an operation on the file name.
[[noreturn]] void FailAs(ErrorNumber number, const FileResult& refused, const std::string& name,
                         SourceSite where) {
    FileRunError(number, name, refused.systemError, where);
}

[[noreturn]] void Fail(const FileResult& refused, const std::string& name, SourceSite where,
                       ChannelStep step = ChannelStep::Any) {
    FailAs(ChannelError(refused.error, step), refused, name, where);
}

// Opens path for reading and writing, creating it when absent.
FileHandle OpenFile(FileSystem& files, const std::string& name, const std::string& path,
                    SourceSite where) {
    FileResult opened = files.Open(path, OpenMode::ReadWrite);
    if (opened.error == FileError::NotFound) {
        FileResult created = files.Create(path);
        if (!created.Ok()) {
            Fail(created, name, where, ChannelStep::Create);
        }
        opened = files.Open(path, OpenMode::ReadWrite);
    }
    if (AccessRefused(opened.error)) {
        // Appending needs reading too, so a file that can only be written is refused as well.
        FileResult writable = files.Open(path, OpenMode::WriteOnly);
        if (writable.Ok()) {
            FileHandle writeOnly(files, static_cast<int>(writable.value));
            FailAs(ErrorNumber::PathFileAccessError, opened, name, where);
        }
        Fail(writable, name, where);
    }
    if (!opened.Ok()) {
        Fail(opened, name, where);
    }
    return FileHandle(files, static_cast<int>(opened.value));
}

// Takes the file's lock, waiting while another holder has it, up to kLockWaitMs.
FileResult WaitForLock(FileSystem& files, Process& process, int handle) {
    for (int waited = 0;; waited += kLockRetryMs) {
        FileResult locked = files.Lock(handle);
        if (locked.error != FileError::LockViolation || waited >= kLockWaitMs) {
            return locked;
        }
        process.Sleep(kLockRetryMs);
    }
}

// Takes the file's lock and gives the second handle that keeps it. The lock is held from finding
// the append point to the close, so that two runs at once neither lose nor interleave a line.
FileHandle LockFile(FileSystem& files, Process& process, const FileHandle& handle,
                    const std::string& name, SourceSite where) {
    FileResult locked = WaitForLock(files, process, handle.Get());
    if (!locked.Ok() && !LockUnsupported(locked.error)) {
        Fail(locked, name, where);
    }
    FileResult lockHandle = files.Duplicate(handle.Get());
    if (!lockHandle.Ok()) {
        Fail(lockHandle, name, where);
    }
    return FileHandle(files, static_cast<int>(lockHandle.value));
}

// Finds the append point, the first end-of-file mark among the last 128 bytes or else the end,
// keeps what lies from there on and positions the file there; the refusal of a failure.
FileResult FindAppendPoint(FileSystem& files, int handle, PriorContent& prior) {
    FileResult end = files.SeekToEnd(handle);
    if (!end.Ok()) {
        return end;
    }
    std::int64_t start = std::max<std::int64_t>(end.value - kTailLength, 0);
    std::string tail(static_cast<std::size_t>(end.value - start), '\0');
    std::size_t got = 0;
    if (!tail.empty()) {
        FileResult moved = files.Seek(handle, start);
        if (!moved.Ok()) {
            return moved;
        }
    }
    while (got < tail.size()) {
        FileResult read = files.Read(handle, tail.data() + got, tail.size() - got);
        if (!read.Ok()) {
            return read;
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
    return files.Seek(handle, prior.appendPoint);
}

// What the operator reads of a journal that cannot be trusted: it names the file as the program
// was given it.
std::string UntrustedJournalNotice(const Text& name) {
    return "tvrnk: " + JournalPath(name) + ": not a journal of " + name + "; check " + name +
           ", then remove it";
}

// Resolves what a run that died left beside the file, under its lock, before the file is used.
void ResolveBeforeAppend(ChannelTable& channels, FileSystem& files, const Text& name,
                         const std::string& path, const FileHandle& handle, SourceSite where) {
    JournalOutcome outcome = ResolveJournal(files, path, handle.Get());
    if (outcome.found == JournalFound::Untrusted) {
        channels.notice = UntrustedJournalNotice(name);
        RunError(ErrorNumber::PathFileAccessError, where);
    }
    // What the start could not tell without the file, the append has settled.
    channels.notice.clear();
    if (!outcome.refused.Ok()) {
        Fail(outcome.refused, name, where);
    }
}

FileChannel* FindChannel(const ChannelTable& channels, int number) {
    for (const auto& channel : channels.open) {
        if (channel->Number() == number) {
            return channel.get();
        }
    }
    return nullptr;
}

void RemoveChannel(ChannelTable& channels, const FileChannel* channel) {
    auto& open = channels.open;
    open.erase(std::remove_if(open.begin(), open.end(),
                              [&](const auto& entry) { return entry.get() == channel; }),
               open.end());
    if (FindChannel(channels, channels.selected) == nullptr) {
        channels.selected = 0;
    }
}

// Puts the file back, destroys the channel and reports the error.
[[noreturn]] void FailChannel(ChannelTable& channels, FileSystem& files, FileChannel& channel,
                              const FileResult& refused, SourceSite where) {
    std::string name = channel.Name();
    channel.GiveUp(files);
    RemoveChannel(channels, &channel);
    Fail(refused, name, where);
}

void PutChannelByte(ChannelTable& channels, FileSystem& files, FileChannel& channel, char byte,
                    SourceSite where) {
    if (FileError error = channel.Put(static_cast<std::uint8_t>(byte)); error != FileError::None) {
        FailChannel(channels, files, channel, FileResult{0, error}, where);
    }
}

}  // namespace

FileChannel::FileChannel(std::uint8_t number, std::string name, InterruptionsDeferred deferred,
                         std::string path, FileHandle handle, FileHandle lockHandle,
                         PriorContent prior)
    : deferred_(std::move(deferred)),
      number_(number),
      name_(std::move(name)),
      path_(std::move(path)),
      handle_(std::move(handle)),
      lockHandle_(std::move(lockHandle)),
      prior_(std::move(prior)) {}

FileError FileChannel::Put(std::uint8_t byte) {
    if (bufferFill_ == kBufferSize) {
        try {
            keptBack_.append(buffer_.data(), bufferFill_);
        } catch (const std::bad_alloc&) {
            return FileError::OutOfMemory;
        }
        bufferFill_ = 0;
    }
    buffer_[bufferFill_++] = static_cast<char>(byte);
    if (byte == '\r') {
        column_ = 0;
    } else if (byte >= 0x20) {
        ++column_;
    }
    return FileError::None;
}

FileResult FileChannel::WriteOutput(FileSystem& files) {
    std::string_view output(buffer_.data(), bufferFill_);
    if (!keptBack_.empty()) {
        try {
            keptBack_.append(output);
        } catch (const std::bad_alloc&) {
            return FileResult{0, FileError::OutOfMemory};
        }
        output = keptBack_;
    }
    if (output.empty()) {
        return {};
    }
    // From the journal's first byte on, a run that dies here leaves it for the next run, which
    // puts the file back. Where the directory takes no new file, the file goes without.
    if (FileResult journal = WriteJournal(files, path_, handle_.Get(), prior_);
        journal.error != FileError::Unsupported) {
        if (!journal.Ok()) {
            return journal;
        }
        journaled_ = true;
    }
    // The room for the whole output is taken before any byte changes, so that a full disk, a
    // quota or the size limit cannot stop the write part-way. Where the file system cannot
    // reserve, the put-back is the guard.
    auto length = static_cast<std::int64_t>(output.size());
    if (FileResult reserved = files.Reserve(handle_.Get(), prior_.appendPoint, length);
        reserved.error == FileError::DiskFull) {
        return reserved;
    }
    // The old tail behind the mark goes before the output comes, never after it, so that no
    // moment shows the new line followed by old bytes. The mark itself stays until the output
    // covers it.
    if (prior_.size > prior_.appendPoint + length) {
        if (FileResult cut = files.Truncate(handle_.Get(), prior_.appendPoint + 1); !cut.Ok()) {
            return cut;
        }
        cut_ = true;
    }
    FileResult written = files.Write(handle_.Get(), output);
    if (!written.Ok()) {
        return written;
    }
    written_ = written.value;
    // Fewer bytes written than given: the disk is full.
    return written_ < length ? FileResult{0, FileError::DiskFull} : FileResult{};
}

FileResult FileChannel::Close(FileSystem& files) {
    if (FileResult written = WriteOutput(files); !written.Ok()) {
        return written;
    }
    // "Done" is shown only for a line on stable storage. A special file that cannot be
    // synchronised has no storage to reach.
    if (FileResult synced = files.Sync(handle_.Get());
        !synced.Ok() && synced.error != FileError::Invalid) {
        return synced;
    }
    if (FileResult closed = handle_.Close(); !closed.Ok()) {
        return closed;
    }
    // The commit, under the lock: once the journal's name is gone, the line stays.
    if (journaled_) {
        if (FileResult removed = RemoveJournal(files, path_); !removed.Ok()) {
            return removed;
        }
        journaled_ = false;
    }
    // Nothing was written through the lock's handle, so releasing it cannot lose the line.
    lockHandle_.Close();
    return {};
}

// Each step is taken only when the one before it worked, and only the old file's bytes are
// written, so that a refusal half-way leaves no byte that was not there before.
bool FileChannel::PutBack(FileSystem& files) {
    int handle = lockHandle_.Get();
    if (written_ == 0 && !cut_) {
        return true;
    }
    if (written_ == 0) {
        // Only the old tail was cut off; it goes back behind the mark, which is still there.
        std::string_view tail = prior_.tail;
        return WriteAt(files, handle, prior_.appendPoint + 1, tail.substr(1)).Ok() &&
               SyncFile(files, handle).Ok();
    }
    return RestorePrior(files, handle, prior_).Ok();
}

// A journal is removed only when the file is whole again; otherwise the next run puts it back.
void FileChannel::GiveUp(FileSystem& files) {
    bufferFill_ = 0;
    keptBack_.clear();
    if (lockHandle_.IsOpen() && PutBack(files) && journaled_) {
        RemoveJournal(files, path_);
    }
    journaled_ = false;
    handle_.Close();
    lockHandle_.Close();
}

// Only the journal's name is looked for; the file is opened only when one is there, and never
// waited for: a run that holds its lock resolves the journal itself.
void RecoverAppend(ChannelTable& channels, FileSystem& files, Process& process, const Text& name) {
    InterruptionsDeferred deferred(process);
    std::string path;
    if (!files.FullPath(name, path).Ok() || files.Exists(JournalPath(path)).value != 1) {
        return;
    }
    FileResult opened = files.Open(path, OpenMode::ReadWrite);
    if (!opened.Ok()) {
        if (opened.error == FileError::NotFound) {
            channels.notice = UntrustedJournalNotice(name);
        }
        return;
    }
    FileHandle handle(files, static_cast<int>(opened.value));
    if (!files.Lock(handle.Get()).Ok()) {
        return;
    }
    if (ResolveJournal(files, path, handle.Get()).found == JournalFound::Untrusted) {
        channels.notice = UntrustedJournalNotice(name);
    }
}

void OpenForAppend(ChannelTable& channels, FileSystem& files, Process& process, const Text& name,
                   int number, SourceSite where) {
    if (number < 1 || number > kMaxChannelNumber || name.empty()) {
        RunError(ErrorNumber::BadFileNameOrNumber, where);
    }
    if (FindChannel(channels, number) != nullptr) {
        RunError(ErrorNumber::FileAlreadyOpen, where);
    }
    // From here to the close, a signal to end the run waits until the file is whole again.
    InterruptionsDeferred deferred(process);
    std::string path;
    if (FileResult found = files.FullPath(name, path); !found.Ok()) {
        FileRunError(ErrorNumber::DeviceUnavailable, name, found.systemError, where);
    }
    FileHandle handle = OpenFile(files, name, path, where);
    FileHandle lockHandle = LockFile(files, process, handle, name, where);
    ResolveBeforeAppend(channels, files, name, path, handle, where);
    PriorContent prior;
    if (FileResult found = FindAppendPoint(files, handle.Get(), prior); !found.Ok()) {
        Fail(found, name, where);
    }
    try {
        channels.open.push_back(std::make_unique<FileChannel>(
            static_cast<std::uint8_t>(number), name, std::move(deferred), std::move(path),
            std::move(handle), std::move(lockHandle), std::move(prior)));
    } catch (const std::bad_alloc&) {
        RunError(ErrorNumber::OutOfMemory, where);
    }
}

void SelectChannel(ChannelTable& channels, int number, SourceSite where) {
    if (FindChannel(channels, number) == nullptr) {
        RunError(ErrorNumber::BadFileNameOrNumber, where);
    }
    channels.selected = number;
}

void PrintToChannel(ChannelTable& channels, FileSystem& files, const Text& text, Ending ending,
                    SourceSite where) {
    FileChannel* channel = FindChannel(channels, channels.selected);
    if (channel == nullptr) {
        RunError(ErrorNumber::BadFileNameOrNumber, where);
    }
    for (char byte : text) {
        PutChannelByte(channels, files, *channel, byte, where);
    }
    if (ending == Ending::LineEnd) {
        PutChannelByte(channels, files, *channel, '\r', where);
        PutChannelByte(channels, files, *channel, '\n', where);
        channels.selected = 0;
    } else if (ending == Ending::NextZone) {
        // A channel has no line width, so the next zone is always reached.
        for (int blanks = BlanksToNextZone(channel->Column()); blanks > 0; --blanks) {
            PutChannelByte(channels, files, *channel, ' ', where);
        }
    }
}

void CloseChannel(ChannelTable& channels, FileSystem& files, Process& process, int number,
                  SourceSite where) {
    FileChannel* channel = FindChannel(channels, number);
    if (channel == nullptr) {
        return;
    }
    if (FileResult closed = channel->Close(files); !closed.Ok()) {
        FailChannel(channels, files, *channel, closed, where);
    }
    // The output is whole: a signal deferred while it was written, or one that comes later, no
    // longer makes the run look failed. Marked before the channel's deferral is let go.
    process.MarkWorkDone();
    RemoveChannel(channels, channel);
}

void CloseEveryChannel(ChannelTable& channels, FileSystem& files) {
    for (auto& channel : channels.open) {
        if (!channel->Close(files).Ok()) {
            channel->GiveUp(files);
        }
    }
    channels.open.clear();
    channels.selected = 0;
}
