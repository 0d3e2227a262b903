// Fuzzes the append channel with arbitrary existing files and lines: an append leaves the old
// bytes up to the append point (the first 1Ah among the last 128 bytes, else the end) followed by
// the line and CR LF, and no journal; a failed one leaves the file as it was; no handle is left
// open.
//
// The input: five option bytes, the line, then the existing file's bytes.
//   0: bit 0 there is no file yet; bits 1-2: 1 the disk has room for n * 4 more bytes, 2 one call
//      of the file system fails; otherwise neither
//   1: n for the room; for the failing call: the call (n % 10) and its error (n / 10 % 6)
//   2: for the failing call: how many calls of its kind succeed before it (n % 4)
//   3-4: the line's length, little-endian, modulo 1100
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/file_channel.h"
#include "console/screen_output.h"
#include "console/termination.h"
#include "fakes/fake_terminal.h"

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

constexpr std::size_t kOptionBytes = 5;
constexpr std::size_t kMaxLine = 1100;
constexpr FileError kErrors[] = {FileError::DeviceIo,      FileError::DiskFull,
                                 FileError::AccessDenied,  FileError::Invalid,
                                 FileError::LockViolation, FileError::Unsupported};
const std::string kPath = "/bbs/POINTS.CTL";
const std::string kJournal = "/bbs/POINTS.CTL.tvrnk-journal";
// The journal's bytes beside the old tail it keeps.
constexpr std::size_t kJournalFrame = 52;

std::size_t AppendPoint(const std::string& old) {
    std::size_t searchFrom = old.size() > 128 ? old.size() - 128 : 0;
    std::size_t mark = old.find('\x1A', searchFrom);
    return mark == std::string::npos ? old.size() : mark;
}

std::string Expected(const std::string& old, const std::string& line) {
    return old.substr(0, AppendPoint(old)) + line + "\r\n";
}

// The room an append takes while it runs: its journal, and then what the line adds to the file.
std::size_t RoomNeeded(const std::string& old, const std::string& line) {
    std::size_t end = Expected(old, line).size();
    return kJournalFrame + (old.size() - AppendPoint(old)) +
           (end > old.size() ? end - old.size() : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t options[kOptionBytes] = {};
    for (std::size_t i = 0; i < kOptionBytes && i < size; ++i) {
        options[i] = data[i];
    }
    std::string_view input(reinterpret_cast<const char*>(data), size);
    input.remove_prefix(size < kOptionBytes ? size : kOptionBytes);
    std::size_t lineLength = (options[3] | (options[4] << 8)) % kMaxLine;
    std::string line(input.substr(0, lineLength));
    input.remove_prefix(line.size());
    bool noFile = (options[0] & 1) != 0;
    std::string old = noFile ? std::string() : std::string(input);
    int mode = (options[0] >> 1) & 3;

    FakeTerminal terminal;
    FakeFileSystem& files = terminal.files;
    if (!noFile) {
        files.AddFile(kPath, old);
    }
    std::optional<std::int64_t> room;
    if (mode == 1) {
        room = static_cast<std::int64_t>(options[1]) * 4;
        files.spaceLeft = room;
    } else if (mode == 2) {
        files.faults.push_back({static_cast<FakeFileSystem::Call>(options[1] % 10),
                                kErrors[options[1] / 10 % 6], options[2] % 4});
    }

    Console& console = terminal.console;
    terminal.Start();
    bool failed = false;
    try {
        OpenForAppend(console.channels, console.files, console.process, "POINTS.CTL", 1);
        SelectChannel(console.channels, 1);
        PrintText(console, line, Ending::LineEnd);
        CloseChannel(console.channels, console.files, console.process, 1);
    } catch (const Termination& end) {
        // A failure of the file ends the program with a run-time error, and nothing else.
        Check(end.kind == Termination::Kind::Error, "a file failure is a run-time error");
        failed = true;
    }
    CloseEveryChannel(console.channels, console.files);
    Check(files.OpenHandles() == 0, "no handle stays open");

    std::optional<std::string> now = files.Contents(kPath);
    if (!failed) {
        Check(now && *now == Expected(old, line),
              "the old bytes up to the append point, the line and CR LF");
        Check(!files.Contents(kJournal), "a committed append leaves no journal");
        return 0;
    }
    if (noFile) {
        Check(!now || now->empty(), "a file created for a failed append stays empty");
    } else {
        Check(now && *now == old, "a failed append leaves the file as it was");
    }
    if (mode == 0 || mode == 3 ||
        (mode == 1 && RoomNeeded(old, line) <= static_cast<std::size_t>(*room))) {
        Check(false, "an append without faults that has room succeeds");
    }
    return 0;
}
