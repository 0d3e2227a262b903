// A program started on a fresh 25x80 pseudo-terminal for the benchmarks: the bytes it writes are
// kept as they came, with no emulator behind them, and key bytes can be typed to it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Nanoseconds on the monotonic clock.
long long MonotonicNs();

// A fresh directory tvrnk-bench-XXXXXX under the temporary directory, removed with all in it when
// its owner goes; throws std::runtime_error when it cannot be made.
class BenchDirectory {
public:
    BenchDirectory();
    ~BenchDirectory();
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

class PtyProgram {
public:
    // Starts path with arguments in a fresh directory of its own, with TERM=xterm-256color and
    // LC_ALL=C.UTF-8; throws std::runtime_error when the terminal or the process cannot be made.
    explicit PtyProgram(const char* path, std::vector<std::string> arguments = {});
    // Kills the program if it is still running and reaps it; its directory goes with it.
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Reads what the program writes until text has arrived since mark; false when timeoutMs
    // passed first or the terminal closed.
    bool WaitFor(std::string_view text, std::size_t mark = 0, int timeoutMs = 5000);
    // Reads until the first byte after mark has come and then nothing more for quietMs; false on
    // timeoutMs.
    bool WaitQuiet(std::size_t mark, int quietMs = 100, int timeoutMs = 5000);

    // Types bytes as the terminal sends them.
    void Send(std::string_view bytes);
    // Waits up to timeoutMs for the program to end, reading what it still writes, and reaps it;
    // false if it did not end (the destructor then kills it).
    bool Finish(int timeoutMs = 5000);

    const std::string& Bytes() const { return bytes_; }
    // When the first byte after mark arrived, on the monotonic clock; 0 if none has.
    long long FirstByteNs(std::size_t mark) const;
    // When the process was forked, on the monotonic clock.
    long long StartNs() const { return startNs_; }
    pid_t Pid() const { return pid_; }
    // The peak resident memory of the ended program in kilobytes; 0 before Finish reaped it.
    long MaxRssKb() const { return maxRssKb_; }

private:
    // Takes in what came within timeoutMs; false when nothing did.
    bool Pump(int timeoutMs);

    BenchDirectory directory_;
    int master_ = -1;
    pid_t pid_ = -1;
    long long startNs_ = 0;
    bool reaped_ = false;
    bool closed_ = false;  // the master read EIO: the program's side is closed
    long maxRssKb_ = 0;
    std::string bytes_;
    std::vector<std::pair<std::size_t, long long>> arrivals_;  // each read's end and its time
};
