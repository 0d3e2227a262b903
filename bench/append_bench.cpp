// Appending one line to POINTS.CTL through the channel on the real file system: a file of 1 GB
// must cost no more than an empty one, as only its last 128 bytes are ever read. The large file
// is sparse (made with ftruncate); that changes nothing, since only its tail is read.
#include <benchmark/benchmark.h>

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
            OpenForAppend(console, path.string(), 1);
            SelectChannel(console, 1);
            PrintText(console, "New User,D:\\MAILER\\OUT\\00EA0038.PNT\\00000007.HLO",
                      Ending::LineEnd);
            CloseChannel(console, 1);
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

BENCHMARK(AppendLine)->Arg(0)->Arg(std::int64_t{1} << 30)->Unit(benchmark::kMicrosecond);

const int kAppendComparison =
    AddComparison({"append: 1 GB file / empty file", "AppendLine/1073741824", "AppendLine/0", 1.2});

}  // namespace
