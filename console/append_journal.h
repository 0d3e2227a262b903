// The rollback journal of an append: before the first byte of the file changes, a file beside it
// holds what puts the file back (its identity, its old size, the append point and the old bytes
// from there to the end), with a checksum. Its removal commits the append; a journal found while
// the file's lock is free belongs to a run that died, and puts the file back.
//
// The journal's bytes, integers little-endian:
//   0  "TVRNKJNL"          8  format version (4 bytes, 1)
//   12 device (8)          20 file number on the device (8)
//   28 old size (8)        36 append point (8)
//   44 tail length (4)     48 the tail, then a CRC-32 of everything before it (4)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

// What an opened file held before the channel wrote to it, so that it can be put back.
struct PriorContent {
    std::int64_t appendPoint = 0;  // where the new output starts
    std::int64_t size = 0;
    std::string tail;  // the bytes from appendPoint to size, at most 128; an end-of-file mark first
};

struct AppendJournal {
    FileIdentity file;
    PriorContent prior;
};

// The longest tail a journal may hold: the part of a file that an append examines.
inline constexpr std::int64_t kJournalTailLimit = 128;

// The journal's name beside the file at path.
std::string JournalPath(const std::string& path);

std::string EncodeJournal(const AppendJournal& journal);

enum class JournalBytes {
    Whole,    // the checksum holds: a journal the program wrote
    Torn,     // shorter than its header says, or the checksum fails: its run died writing it
    Foreign,  // the checksum holds but the rest is not what the program writes
};

JournalBytes DecodeJournal(std::string_view bytes, AppendJournal& journal);

// Whether a whole journal may put back the file with this identity and present size: it names
// the file, its tail is what lies from its append point to its old size and no longer than an
// append examines, and the file still reaches its append point.
bool JournalFits(const AppendJournal& journal, const FileIdentity& file, std::int64_t size);

// What was found beside the file, and done about it.
enum class JournalFound {
    None,       // no journal
    Resolved,   // a journal was there: the file was put back from it, or it was torn; it is gone
    Untrusted,  // something of the journal's name that cannot be trusted, left alone with the file
};

struct JournalOutcome {
    JournalFound found = JournalFound::None;
    FileResult refused;  // a failure of the file system on the way, if any
};

// Puts the file at path, open and locked as handle, back from a journal of a run that died and
// removes the journal; a torn journal is only removed. The file position is left anywhere.
JournalOutcome ResolveJournal(FileSystem& files, const std::string& path, int handle);

// Writes the journal beside the file at path, open as handle, and makes it and its name durable;
// Unsupported, with nothing made, where the directory refuses a new file or the file is a device
// that has no identity. A failure after the
// journal was made removes it again.
FileResult WriteJournal(FileSystem& files, const std::string& path, int handle,
                        const PriorContent& prior);

// Removes the journal and makes the removal durable: the commit of the append.
FileResult RemoveJournal(FileSystem& files, const std::string& path);

// Writes bytes at position, continuing after a short write while the file takes more: the
// refusal, if any (DiskFull when a write takes nothing).
FileResult WriteAt(FileSystem& files, int handle, std::int64_t position, std::string_view bytes);

// Syncs the file; a special file, which has no storage to reach, counts as synced.
FileResult SyncFile(FileSystem& files, int handle);

// Puts the file back to its prior bytes: cut at the append point, the old tail written there
// again, synced; the first refusal, if any.
FileResult RestorePrior(FileSystem& files, int handle, const PriorContent& prior);
