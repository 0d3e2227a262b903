// A program on a pseudo-terminal of its own: what it writes kept byte for byte with the time each
// piece came, bytes typed to it, its terminal's modes and what the kernel tells of the process.
// The benchmarks read the bytes as they are; PtySession puts a terminal's screen on top.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/monotonic_clock.h"
#include "support/test_files.h"

// How long a wait for the program waits before it fails: long enough for a machine whose every
// core is busy, where a wine session alone may take tens of seconds to start. A wait that fails
// prints what the program showed.
inline constexpr int kWaitLimitMs = 60000;

class PtyProgram {
public:
    struct Options {
        std::string inputFile;   // when set, the program's standard input comes from this file
        std::string outputFile;  // when set, its standard output goes to this file
        int rows = 25;
        int columns = 80;
        bool hangupIgnored = false;  // started with SIGHUP ignored, as nohup does
        // false: the program leads a session of its own without a controlling terminal, as one
        // that board software starts on a pseudo-terminal that no shell reads.
        bool controllingTerminal = true;
        // The program run, when not the one built here, such as a runner like scripts/wine-run
        // given the program it runs as its first argument.
        std::string program{};
        std::vector<std::string> arguments{};  // passed after the program's name
        // Set in the program's environment after the defaults, each NAME=value; a NAME alone
        // is removed.
        std::vector<std::string> environment{};
        // A terminal that codes characters in Latin-1, one byte each, instead of UTF-8: what
        // PtySession's screen makes of the bytes; typed characters beyond ASCII are the test's
        // to Send.
        bool latin1 = false;
    };

    // Starts the program in a fresh directory of its own, on a new terminal that is its
    // controlling terminal, with TERM=xterm-256color, LC_ALL=C.UTF-8 and NO_COLOR unset unless the
    // options' environment says otherwise; throws std::runtime_error when the terminal or the
    // process cannot be made.
    explicit PtyProgram(Options options);
    // The same for path with arguments and the other options as they are by default.
    explicit PtyProgram(const char* path, std::vector<std::string> arguments = {});
    // Kills the program if it is still running and reaps it; its directory goes with it.
    virtual ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Takes in what the program writes until pred holds; false when timeoutMs passed first.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs = kWaitLimitMs);
    // Takes in what the program writes until text has come since the byte numbered mark.
    bool WaitForBytes(std::string_view text, std::size_t mark = 0, int timeoutMs = kWaitLimitMs);
    // Nothing more came for quietMs and the program is blocked in the kernel (or has ended), so
    // what it shows is what it shows while it waits; a program only slowed down does not count.
    bool WaitQuiet(int quietMs = 50, int timeoutMs = kWaitLimitMs);
    // A byte after mark has come and then nothing more for quietMs: the program has answered
    // what was sent after mark, as far as the timings of an answer show.
    bool WaitAnswered(std::size_t mark, int quietMs = 100, int timeoutMs = kWaitLimitMs);
    // Takes in what the program writes for ms; true when it is still running then. For what must
    // not happen within a time, so it prints nothing.
    bool RunsFor(int ms);
    // Waits for the program to end, taking in its output, and reaps it; the waitpid status, -1
    // on timeout.
    int WaitExit(int timeoutMs = kWaitLimitMs);

    // Types bytes as the terminal sends them.
    void Send(std::string_view bytes);
    // Closes the terminal's master side, as a closing window does.
    void CloseTerminal();

    // Everything the program wrote to the terminal, as it came.
    const std::string& Bytes() const { return bytes_; }
    // When the first byte after mark came, on the monotonic clock; 0 if none has.
    long long FirstByteNs(std::size_t mark) const;
    // When the process was started, on the monotonic clock.
    long long StartNs() const { return startNs_; }
    // What a failed wait prints of what the program showed: here the bytes that came last.
    virtual std::string ScreenText() const;

    // The terminal's modes now, and as they were before the program started.
    termios Modes() const;
    const termios& ModesAtStart() const { return modesAtStart_; }
    // Sets the terminal's modes from outside, as a shell does.
    void SetModes(const termios& modes);

    pid_t Pid() const { return pid_; }
    // The process group in the terminal's foreground: a shell's job while it runs one.
    pid_t ForegroundGroup() const { return tcgetpgrp(master_); }
    // The program has ended; WaitExit still takes its status.
    bool HasEnded() const;
    // Every thread of the running program is asleep in the kernel.
    bool Blocked() const;
    // The number of the system call the program's main thread is blocked in (SYS_...); -1 while
    // it runs, after its end or when the system does not tell.
    long BlockedSystemCall() const;
    // Processor time, user and system, that the running program has used so far.
    long long CpuTimeMs() const;
    // Processor time of the whole run, and its peak resident memory in kilobytes, known once
    // WaitExit has seen the end.
    long long CpuTimeAtExitMs() const { return cpuTimeAtExitMs_; }
    long MaxRssKb() const { return maxRssKb_; }
    const std::filesystem::path& Directory() const { return directory_.Path(); }

protected:
    // Gives the terminal a new size; the program gets SIGWINCH.
    void SetWindowSize(int rows, int columns);
    // Each piece the program wrote, in order, as it comes.
    virtual void Took(std::string_view bytes) { static_cast<void>(bytes); }

private:
    bool Pump(int timeoutMs);
    void ReportTimeout(std::string_view wait, int timeoutMs) const;

    ScratchDirectory directory_;
    int master_ = -1;
    int slave_ = -1;  // kept open so the modes can be read after the program has ended
    pid_t pid_ = -1;
    bool ended_ = false;
    long long startNs_ = 0;
    termios modesAtStart_{};
    long long cpuTimeAtExitMs_ = -1;
    long maxRssKb_ = 0;
    std::string bytes_;
    std::vector<std::pair<std::size_t, long long>> arrivals_;  // each read's end and its time
};

// Whether two sets of terminal modes are the same in every flag and control character.
bool SameModes(const termios& a, const termios& b);

// The run's modes: no line editing, echo, signal keys or flow control, carriage returns as typed.
bool RawModeIsOn(const termios& modes);
