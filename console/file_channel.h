// The append file channel: a numbered channel opened on a text file for appending, written
// through PrintText while it is selected, and closed. A failed append puts the file back, and a
// rollback journal beside the file puts it back at the next run when the run dies in the append.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/append_journal.h"
#include "console/print_zone.h"
#include "console/source_site.h"
#include "console/text.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/process.h"

// One open channel. It owns two handles on one open file, locked: the one written through and a
// second that keeps the lock, so that the file can still be put back when closing the first
// fails; and the interruptions from outside deferred, so that no signal ends the run half-way
// through.
// Output collects in a 512-byte buffer; full buffers are kept back, and everything reaches the
// file at closing in one write, so that no reader ever sees a part of a record.
class FileChannel {
public:
    static constexpr std::size_t kBufferSize = 512;

    FileChannel(std::uint8_t number, std::string name, InterruptionsDeferred deferred,
                std::string path, FileHandle handle, FileHandle lockHandle, PriorContent prior);

    std::uint8_t Number() const { return number_; }
    // The file's name as it was opened.
    const std::string& Name() const { return name_; }
    // Bytes of 20h and above written since the last carriage return, modulo 256.
    std::uint8_t Column() const { return column_; }

    // Buffers one byte; OutOfMemory when no memory is left to keep a full buffer back.
    FileError Put(std::uint8_t byte);

    // Writes the journal, reserves the room for the output (DiskFull, the file untouched, when
    // there is none), cuts off an old tail behind an end-of-file mark that the output will not
    // cover, writes the output in one call, syncs, removes the journal (the commit) and closes;
    // the refusal of the first failure, if any. The channel is unusable afterwards.
    FileResult Close(FileSystem& files);

    // Puts the file back to its prior bytes as far as the file system lets it, then removes the
    // journal where the file is whole again, and closes every handle still open; failures are
    // ignored, the journal being left for the next run where they matter.
    void GiveUp(FileSystem& files);

private:
    FileResult WriteOutput(FileSystem& files);
    bool PutBack(FileSystem& files);

    InterruptionsDeferred deferred_;  // released last, once the handles are closed
    std::uint8_t number_;
    std::string name_;  // as the file was opened
    std::string path_;  // as the file system names it
    FileHandle handle_;
    FileHandle lockHandle_;
    PriorContent prior_;
    std::string keptBack_;  // full buffers, not yet passed to the file
    std::array<char, kBufferSize> buffer_{};
    std::uint16_t bufferFill_ = 0;
    std::uint8_t column_ = 0;
    bool journaled_ = false;    // the journal is beside the file
    bool cut_ = false;          // the old tail behind the mark has been cut off
    std::int64_t written_ = 0;  // bytes that the file took from the output
};

struct ChannelTable {
    int selected = 0;  // the channel that PrintText writes to; 0 for the screen
    std::vector<std::unique_ptr<FileChannel>> open;
    // A line for standard error at the end of the run, after the console is put back: what the
    // operator must see to about a file; empty when there is none.
    std::string notice;
};

// Looks, before the dialogue, for the journal of a run that died while it appended to the file
// name, and puts the file back from it, when the file's lock is free at once; a journal that
// cannot be trusted becomes the notice. Any failure is left for the append.
void RecoverAppend(ChannelTable& channels, FileSystem& files, Process& process, const Text& name);

// Opens or creates the file name for appending as channel number (1 to 255), waiting up to 5 s
// for the file's lock while another holder has it, and puts the file back from the journal of a
// run that died. Fails with "Bad file name or number" for a number out of range or an empty name,
// "File already open" for a number in use, "Path/File access error" with the notice for a journal
// that cannot be trusted, and for a failure of the file with the error its cause maps to.
void OpenForAppend(ChannelTable& channels, FileSystem& files, Process& process, const Text& name,
                   int number, SourceSite where = SourceSite::Here());

// Sends the following PrintText items to channel number, up to the first LineEnd item; "Bad file
// name or number" when it is not open.
void SelectChannel(ChannelTable& channels, int number, SourceSite where = SourceSite::Here());

// Writes one text item to the selected channel; a LineEnd item returns output to the screen.
// "Out of memory" when the output cannot be kept, after the channel is given up.
void PrintToChannel(ChannelTable& channels, FileSystem& files, const Text& text, Ending ending,
                    SourceSite where);

// Writes the channel's output, syncs and closes it, and settles the run's ends (Process::
// MarkWorkDone) while they are still deferred; nothing when it is not open. A failure puts the file
// back and raises the error its cause maps to.
void CloseChannel(ChannelTable& channels, FileSystem& files, Process& process, int number,
                  SourceSite where = SourceSite::Here());

// Closes every open channel, putting back the file of one whose close fails; for the termination
// sequence, before anything else.
void CloseEveryChannel(ChannelTable& channels, FileSystem& files);
