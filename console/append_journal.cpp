// The rollback journal of an append: its bytes, and the journal made, resolved and removed.
#include "console/append_journal.h"

#include <array>

#include "platform/file_handle.h"

namespace {

// Saves the end of a file before an append changes it, and puts that end back if the append was
// cut short. WriteJournal encodes the old tail and syncs it to disk before the file is touched;
// RemoveJournal then ends the append. At a later opening ResolveJournal reads whatever lies beside
// the file, has it decoded and matched against the open file, and restores through RestorePrior
// before removing it. The order of the syncs carries the guarantee: the journal is durable before
// the file changes, and the restored file before the journal goes.
constexpr std::string_view kMagic = "TVRNKJNL";
constexpr std::uint32_t kVersion = 1;
// 8 bytes of magic, 4 of version, four 8-byte numbers and 4 of tail length make 48. The order of
// writing in EncodeJournal and the fixed offsets in DecodeJournal depend on it.
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kChecksumSize = 4;
// Anything longer was not written by the program, whose journals are at most 180 bytes.
constexpr std::size_t kReadLimit = 4096;

// Entry n is what eight shifts make of the byte n, least significant bit first. For n = 128, seven
// shifts leave 1 and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) {
            c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr auto kCrcTable = MakeCrcTable();

// The CRC-32 of zip and PNG.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (char byte : bytes) {
        crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFU] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFU;
}

// Low byte first, whatever the processor's own order: 300 in 4 bytes becomes 2C 01 00 00. Bits
// beyond size bytes are dropped.
void PutInteger(std::string& out, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFFU);
    }
}

// The caller must know that at + size lies within bytes, since the index is not checked.
std::uint64_t GetInteger(std::string_view bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // The cast matters where char is signed: a byte of 80h or more would spread its sign over
        // the bytes above it.
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// The journal's bytes, up to one past kReadLimit.
FileResult ReadJournal(FileSystem& files, int handle, std::string& bytes) {
    // The one byte past the limit lets DecodeJournal tell a file that is too long from one of
    // exactly kReadLimit bytes, without reading all of it.
    bytes.resize(kReadLimit + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        FileResult read = files.Read(handle, bytes.data() + got, bytes.size() - got);
        if (!read.Ok()) {
            return read;
        }
        if (read.value == 0) {
            break;
        }
        got += static_cast<std::size_t>(read.value);
    }
    bytes.resize(got);
    return {};
}

}  // namespace

std::string JournalPath(const std::string& path) { return path + ".tvrnk-journal"; }

std::string EncodeJournal(const AppendJournal& journal) {
    const PriorContent& prior = journal.prior;
    std::string bytes(kMagic);
    PutInteger(bytes, kVersion, 4);
    PutInteger(bytes, journal.file.device, 8);
    PutInteger(bytes, journal.file.index, 8);
    PutInteger(bytes, static_cast<std::uint64_t>(prior.size), 8);
    PutInteger(bytes, static_cast<std::uint64_t>(prior.appendPoint), 8);
    PutInteger(bytes, prior.tail.size(), 4);
    bytes += prior.tail;
    // The checksum is computed before PutInteger adds to bytes, so it does not cover itself. An
    // empty tail gives 52 bytes in all, a tail of 128 gives 180.
    PutInteger(bytes, Crc32(bytes), 4);
    return bytes;
}

JournalBytes DecodeJournal(std::string_view bytes, AppendJournal& journal) {
    if (bytes.size() > kReadLimit) {
        return JournalBytes::Foreign;
    }
    // This also covers the empty file of a run that died just after creating it, and makes the
    // tail length at offset 44 readable.
    if (bytes.size() < kHeaderSize + kChecksumSize) {
        return JournalBytes::Torn;
    }
    // The sum is made in 64 bits, so even the largest 4-byte length cannot wrap it. A tail of 8
    // gives 60: bytes 0 to 55 are checked, and the checksum lies at 56.
    std::uint64_t total = kHeaderSize + GetInteger(bytes, 44, 4) + kChecksumSize;
    if (bytes.size() < total) {
        return JournalBytes::Torn;
    }
    // A journal followed by more is not the program's; bytes that never were one (zeros where a
    // power cut left the journal's size without its data) are torn.
    std::string_view checked = bytes.substr(0, total - kChecksumSize);
    if (GetInteger(bytes, checked.size(), 4) != Crc32(checked)) {
        return JournalBytes::Torn;
    }
    // Tested only once the checksum holds, because ResolveJournal deletes a torn journal but
    // leaves a foreign one alone.
    if (bytes.size() > total) {
        return JournalBytes::Foreign;
    }
    if (bytes.substr(0, kMagic.size()) != kMagic || GetInteger(bytes, 8, 4) != kVersion) {
        return JournalBytes::Foreign;
    }
    // The caller's journal is filled in only here; after Torn or Foreign it keeps what it held.
    journal.file = FileIdentity{GetInteger(bytes, 12, 8), GetInteger(bytes, 20, 8)};
    journal.prior.size = static_cast<std::int64_t>(GetInteger(bytes, 28, 8));
    journal.prior.appendPoint = static_cast<std::int64_t>(GetInteger(bytes, 36, 8));
    journal.prior.tail = std::string(checked.substr(kHeaderSize));
    return JournalBytes::Whole;
}

// With an old size of 1000, an append point of 990 and a tail of 10 bytes, a present size of 1200
// fits, as does 990 after a cut. 980 does not: bytes 980 to 989 are gone and the journal does not
// hold them.
bool JournalFits(const AppendJournal& journal, const FileIdentity& file, std::int64_t size) {
    const PriorContent& prior = journal.prior;
    auto tail = static_cast<std::int64_t>(prior.tail.size());
    return journal.file == file && tail <= kJournalTailLimit && prior.appendPoint >= 0 &&
           prior.size - prior.appendPoint == tail && prior.appendPoint <= size;
}

FileResult WriteAt(FileSystem& files, int handle, std::int64_t position, std::string_view bytes) {
    if (FileResult moved = files.Seek(handle, position); !moved.Ok()) {
        return moved;
    }
    while (!bytes.empty()) {
        FileResult put = files.Write(handle, bytes);
        if (!put.Ok()) {
            return put;
        }
        // Without this a write that takes nothing would repeat forever.
        if (put.value == 0) {
            return FileResult{0, FileError::DiskFull};
        }
        bytes.remove_prefix(static_cast<std::size_t>(put.value));
    }
    return {};
}

FileResult SyncFile(FileSystem& files, int handle) {
    FileResult synced = files.Sync(handle);
    return synced.error == FileError::Invalid ? FileResult{} : synced;
}

// The new bytes go first, so that a refused rewrite of the mark and its old tail leaves the old
// text as readers saw it; then the mark and the tail come back.
FileResult RestorePrior(FileSystem& files, int handle, const PriorContent& prior) {
    // Repeating the whole restore is harmless: a run that dies after this cut leaves a file that
    // still reaches its append point, so the journal fits again.
    if (FileResult cut = files.Truncate(handle, prior.appendPoint); !cut.Ok()) {
        return cut;
    }
    if (!prior.tail.empty()) {
        if (FileResult put = WriteAt(files, handle, prior.appendPoint, prior.tail); !put.Ok()) {
            return put;
        }
    }
    return SyncFile(files, handle);
}

JournalOutcome ResolveJournal(FileSystem& files, const std::string& path, int handle) {
    const std::string journalPath = JournalPath(path);
    FileResult opened = files.OpenOrdinary(journalPath);
    if (opened.error == FileError::NotFound) {
        return {};
    }
    if (opened.error == FileError::Invalid) {
        return {JournalFound::Untrusted, {}};
    }
    // Here and below, None comes with a refusal, so the caller must look at refused before taking
    // None to mean that there is no journal.
    if (!opened.Ok()) {
        return {JournalFound::None, opened};
    }
    std::string bytes;
    {
        // The block ends this handle's life before RemoveJournal deletes the file, which Windows
        // may refuse while it is open.
        FileHandle journalHandle(files, static_cast<int>(opened.value));
        if (FileResult read = ReadJournal(files, journalHandle.Get(), bytes); !read.Ok()) {
            return {JournalFound::None, read};
        }
    }
    AppendJournal journal;
    JournalBytes kind = DecodeJournal(bytes, journal);
    if (kind == JournalBytes::Foreign) {
        return {JournalFound::Untrusted, {}};
    }
    // A torn journal needs no restore, since the file is not changed until its journal is
    // complete.
    if (kind == JournalBytes::Whole) {
        FileIdentity identity;
        if (FileResult identified = files.Identify(handle, identity); !identified.Ok()) {
            return {JournalFound::None, identified};
        }
        FileResult size = files.SeekToEnd(handle);
        if (!size.Ok()) {
            return {JournalFound::None, size};
        }
        if (!JournalFits(journal, identity, size.value)) {
            return {JournalFound::Untrusted, {}};
        }
        // A failed restore returns before the removal, so the journal stays for another try.
        if (FileResult restored = RestorePrior(files, handle, journal.prior); !restored.Ok()) {
            return {JournalFound::None, restored};
        }
    }
    return {JournalFound::Resolved, RemoveJournal(files, path)};
}

FileResult WriteJournal(FileSystem& files, const std::string& path, int handle,
                        const PriorContent& prior) {
    AppendJournal journal{{}, prior};
    // A device has no identity of a file (Windows), and nothing a journal could put back.
    if (FileResult identified = files.Identify(handle, journal.file); !identified.Ok()) {
        bool device =
            identified.error == FileError::Invalid || identified.error == FileError::Unsupported;
        return device ? FileResult{0, FileError::Unsupported} : identified;
    }
    const std::string bytes = EncodeJournal(journal);
    const std::string journalPath = JournalPath(path);
    FileResult created = files.CreateNew(journalPath, handle);
    if (created.error == FileError::AccessDenied || created.error == FileError::WriteProtected) {
        return FileResult{0, FileError::Unsupported};
    }
    if (!created.Ok()) {
        return created;
    }
    FileHandle journalHandle(files, static_cast<int>(created.value));
    FileResult done = WriteAt(files, journalHandle.Get(), 0, bytes);
    if (done.Ok()) {
        done = SyncFile(files, journalHandle.Get());
    }
    // The journal is closed even after a failed write, but the first failure is the one reported.
    if (FileResult closed = journalHandle.Close(); done.Ok()) {
        done = closed;
    }
    if (done.Ok()) {
        done = files.SyncDirectory(path);
    }
    if (!done.Ok()) {
        // The file is untouched; the removal is made durable, so that no journal can come back
        // after a power cut and cut off the lines of later runs.
        RemoveJournal(files, path);
    }
    return done;
}

FileResult RemoveJournal(FileSystem& files, const std::string& path) {
    FileResult removed = files.Remove(JournalPath(path));
    // A journal already gone counts as removed, yet the directory is still synced, as the earlier
    // removal may not have reached the disk.
    if (!removed.Ok() && removed.error != FileError::NotFound) {
        return removed;
    }
    return files.SyncDirectory(path);
}
