// The append file channel: a numbered channel opened on a text file for appending, written
// through PrintText while it is selected, and closed. A failed append puts the file back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/source_site.h"
#include "console/text.h"
#include "platform/file_system.h"

struct Console;
enum class Ending;

// What an opened file held before the channel wrote to it, so that it can be put back.
struct PriorContent {
    std::int64_t appendPoint = 0;  // where the new output starts
    std::int64_t size = 0;
    std::string tail;  // the bytes from appendPoint to size, at most 128
};

// One open channel. It owns two handles on one open file, locked: the one written through and a
// second that keeps the lock, so that the file can still be put back when closing the first
// fails. Output collects in a 512-byte buffer and reaches the file in whole buffers or at closing.
class FileChannel {
public:
    static constexpr std::size_t kBufferSize = 512;

    FileChannel(std::uint8_t number, int handle, int lockHandle, PriorContent prior);

    std::uint8_t Number() const { return number_; }
    // Bytes of 20h and above written since the last carriage return, modulo 256.
    std::uint8_t Column() const { return column_; }

    // Buffers one byte, writing the full buffer first; the errno of a failed write, else 0.
    int Put(FileSystem& files, std::uint8_t byte);

    // Writes the buffer, cuts off what is left of an old tail behind the new output, syncs and
    // closes; the errno of the first failure, else 0. The channel is unusable afterwards.
    int Close(FileSystem& files);

    // Puts the file back to its prior size and tail and closes every handle still open;
    // failures are ignored, there being nothing more to do about them.
    void GiveUp(FileSystem& files);

private:
    int WriteBuffer(FileSystem& files);

    std::uint8_t number_;
    int handle_;
    int lockHandle_;
    PriorContent prior_;
    std::int64_t position_;  // where the next write lands
    std::array<char, kBufferSize> buffer_{};
    std::uint16_t bufferFill_ = 0;
    std::uint8_t column_ = 0;
};

struct ChannelTable {
    int selected = 0;  // the channel that PrintText writes to; 0 for the screen
    std::vector<std::unique_ptr<FileChannel>> open;
};

// Opens or creates the file name for appending as channel number (1 to 255). Fails with "Bad
// file name or number" for a number out of range or an empty name, "File already open" for a
// number in use, and for a failure of the file with the error its cause maps to.
void OpenForAppend(Console& console, const Text& name, int number,
                   SourceSite where = SourceSite::Here());

// Sends the following PrintText items to channel number, up to the first LineEnd item; "Bad file
// name or number" when it is not open.
void SelectChannel(Console& console, int number, SourceSite where = SourceSite::Here());

// Writes one text item to the selected channel; a LineEnd item returns output to the screen. A
// failed write puts the file back, closes it and raises the error its cause maps to.
void PrintToChannel(Console& console, const Text& text, Ending ending, SourceSite where);

// Writes what the channel's buffer holds, syncs and closes it; nothing when it is not open. A
// failure puts the file back and raises the error its cause maps to.
void CloseChannel(Console& console, int number, SourceSite where = SourceSite::Here());

// Registers the closing of every open channel with the termination sequence.
void RegisterChannelHooks(Console& console);
