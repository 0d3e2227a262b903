// Appending one line to POINTS.CTL through the channel on the real file system: a file of 1 GB
// must cost no more than an empty one, as only its last 128 bytes are ever read. The large file
// is sparse (made with ftruncate); that changes nothing, since only its tail is read. Beside it,
// the plainest durable append in C: open, write, fsync, close.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "comparison.h"
#include "console/console.h"
#include "console/file_channel.h"
#include "console/screen_output.h"
#include "console/termination.h"
#include "platform/posix/posix_file_system.h"
#include "platform/terminal/presented_screen.h"

namespace {

namespace fs = std::filesystem;

class NoKeyboard : public Keyboard {
public:
    bool KeyWaiting() override { return false; }
    KeyEvent ReadKey() override { return CharacterKey(PcChar::Esc); }
    bool WaitForKey(int) override { return false; }
    void DiscardTypeAhead() override {}
};

class NoStreams : public StdStreams {
public:
    bool InputIsConsole() const override { return false; }
    bool OutputIsConsole() const override { return false; }
    int ReadInputByte() override { return -1; }
    void WriteOutput(std::string_view) override {}
    void WriteErrorLine(std::string_view) override {}
};

class NoProcess : public Process {
public:
    void TakeBreakKey() override {}
    void HandConsoleBack() override {}
    void DeferInterruptions(bool) override {}
    void MarkWorkDone() override {}
    void Sleep(int) override {}
};

constexpr char kLine[] = "New User,D:\\MAILER\\OUT\\00EA0038.PNT\\00000007.HLO";

void AppendLine(benchmark::State& state) {
    const auto size = static_cast<std::uintmax_t>(state.range(0));
    const fs::path path = fs::temp_directory_path() / "tvrnk-append-bench.CTL";
    std::ofstream(path).close();
    fs::resize_file(path, size);
    PresentedScreen screen(nullptr);
    NoKeyboard keyboard;
    NoStreams streams;
    PosixFileSystem files;
    NoProcess process;
    Console console(screen, keyboard, streams, files, process);
    for (auto _ : state) {
        try {
            OpenForAppend(console.channels, console.files, console.process, path.string(), 1);
            SelectChannel(console.channels, 1);
            PrintText(console, kLine, Ending::LineEnd);
            CloseChannel(console.channels, console.files, console.process, 1);
        } catch (const Termination& end) {
            state.SkipWithError(
                ("run-time error " + std::to_string(static_cast<int>(end.error))).c_str());
            break;
        }
        state.PauseTiming();
        fs::resize_file(path, size);
        state.ResumeTiming();
    }
    fs::remove(path);
}

void AppendLineInC(benchmark::State& state) {
    const fs::path path = fs::temp_directory_path() / "tvrnk-append-bench-c.CTL";
    std::ofstream(path).close();
    const std::string line = std::string(kLine) + "\r\n";
    for (auto _ : state) {
        int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        bool written =
            fd >= 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (!written || fsync(fd) != 0 || close(fd) != 0) {
            state.SkipWithError("the reference append failed");
            break;
        }
        state.PauseTiming();
        fs::resize_file(path, 0);
        state.ResumeTiming();
    }
    fs::remove(path);
}

BENCHMARK(AppendLine)->Arg(0)->Arg(std::int64_t{1} << 30)->Unit(benchmark::kMicrosecond);
BENCHMARK(AppendLineInC)->Unit(benchmark::kMicrosecond);

const int kAppendComparison =
    AddComparison({"append: 1 GB file / empty file", "AppendLine/1073741824", "AppendLine/0", 1.2});
// The journal's commit costs four syncs where the plain append has one (the journal, its name,
// the file, the name's removal); beyond those the append should add little.
const int kJournalComparison =
    AddComparison({"append with its journal / open, write, fsync, close in C", "AppendLine/0",
                   "AppendLineInC", 5.0});

}  // namespace
