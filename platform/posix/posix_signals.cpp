// Signal handling of the terminal layer. Everything a handler touches is here, as plain data;
// handlers use only async-signal-safe calls.
#include "platform/posix/posix_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/posix/memory_reserve.h"

namespace {

constexpr std::size_t kRestoreCapacity = 96;

struct RestoreBuffer {
    char bytes[kRestoreCapacity];
    std::size_t length;
};

// The one process-wide state: signal handlers must reach it.
struct SignalState {
    bool installed = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    volatile sig_atomic_t breakSeen = 0;
    volatile sig_atomic_t screenChanged = 0;

    int modesFd = -1;
    termios savedModes{};
    termios rawModes{};
    bool flushInput = false;
    volatile sig_atomic_t modesPending = 0;

    int outputFd = -1;
    RestoreBuffer buffers[2]{};
    volatile sig_atomic_t currentBuffer = 0;
    volatile sig_atomic_t bytesPending = 0;
    RestoreBuffer keyModes{};
    volatile sig_atomic_t keyModesPending = 0;
    volatile sig_atomic_t terminalGone = 0;

    struct sigaction originalInt {};
    bool breakCaught = false;

    int holds = 0;
    sigset_t maskBeforeHold{};
};

SignalState state;

// SIGPIPE too: a reader of standard output that went away ends the program, terminal put back.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT,
                               SIGSEGV, SIGBUS, SIGFPE,  SIGILL};

// The ends from outside, and the break key's signal: a hold defers them, the faults it cannot.
constexpr int kHeldSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE};

void Wake() {
    if (state.wakeWrite >= 0) {
        char byte = 0;
        [[maybe_unused]] ssize_t n = write(state.wakeWrite, &byte, 1);
    }
}

bool InForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

// False when the terminal takes no more.
bool WriteBuffer(const RestoreBuffer& buffer) {
    std::size_t done = 0;
    while (done < buffer.length) {
        ssize_t n = write(state.outputFd, buffer.bytes + done, buffer.length - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;  // after a hangup the terminal answers EIO: nothing more to do
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void WriteRestoreBytes() {
    bool screen = state.bytesPending != 0;
    bool keys = state.keyModesPending != 0;
    state.bytesPending = 0;
    state.keyModesPending = 0;
    if (state.terminalGone || state.outputFd < 0) {
        return;
    }
    if (screen && !WriteBuffer(state.buffers[state.currentBuffer])) {
        return;
    }
    if (keys) {
        WriteBuffer(state.keyModes);
    }
}

void RestoreModes() {
    if (!state.modesPending) {
        return;
    }
    state.modesPending = 0;
    // In the background the shell owns the terminal and has set its own modes.
    if (!InForeground(state.modesFd)) {
        return;
    }
    if (state.flushInput) {
        tcflush(state.modesFd, TCIFLUSH);
    }
    tcsetattr(state.modesFd, TCSANOW, &state.savedModes);
}

void EndBySignal(int signalNumber) {
    int savedErrno = errno;
    RestoreTerminal();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    // Delivered with the default action once this handler returns; a fault signal comes again
    // from the same instruction.
    raise(signalNumber);
    errno = savedErrno;
}

void OnBreak(int) {
    int savedErrno = errno;
    state.breakSeen = 1;
    Wake();
    errno = savedErrno;
}

void OnScreenChange(int signalNumber) {
    int savedErrno = errno;
    // After a stop the shell may have put its own modes on the terminal.
    if (signalNumber == SIGCONT && state.modesPending && InForeground(state.modesFd)) {
        tcsetattr(state.modesFd, TCSANOW, &state.rawModes);
    }
    state.screenChanged = 1;
    Wake();
    errno = savedErrno;
}

// Sets the handler in one call; one that was ignored at start (nohup) is ignored again at once,
// while the caller keeps the signals blocked, so none arriving meanwhile reaches the handler.
void Install(int signalNumber, void (*handler)(int), bool keepIgnored) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction old {};
    sigaction(signalNumber, &action, &old);
    if (keepIgnored && old.sa_handler == SIG_IGN) {
        sigaction(signalNumber, &old, nullptr);
    }
}

void OnTerminate() {
    // A failed allocation whose exception could not leave the place it happened in.
    if (MemoryRanOut()) {
        EndOutOfMemory();
    }
    RestoreTerminal();
    std::abort();
}

bool MakeWakePipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    state.wakeRead = fds[0];
    state.wakeWrite = fds[1];
    return true;
}

}  // namespace

void InstallTerminalSignals() {
    if (state.installed) {
        return;
    }
    state.installed = true;
    MakeWakePipe();
    sigset_t ending;
    sigset_t before;
    sigemptyset(&ending);
    for (int signalNumber : kEndSignals) {
        sigaddset(&ending, signalNumber);
    }
    sigprocmask(SIG_BLOCK, &ending, &before);
    for (int signalNumber : kEndSignals) {
        bool fromOutside = signalNumber == SIGTERM || signalNumber == SIGHUP ||
                           signalNumber == SIGQUIT || signalNumber == SIGPIPE;
        Install(signalNumber, EndBySignal, fromOutside);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    Install(SIGWINCH, OnScreenChange, false);
    Install(SIGCONT, OnScreenChange, false);
    // Only a kill can send it while the terminal's signal keys are off; a stopped program would
    // leave the terminal in raw mode under the shell.
    signal(SIGTSTP, SIG_IGN);
    std::atexit(RestoreTerminal);
    std::set_terminate(OnTerminate);
}

void CatchBreakSignal(bool on) {
    if (on && !state.breakCaught) {
        sigaction(SIGINT, nullptr, &state.originalInt);
        if (state.originalInt.sa_handler == SIG_IGN) {
            return;  // a launcher that ignores interrupts wants no break by signal
        }
        struct sigaction action {};
        action.sa_handler = OnBreak;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        state.breakCaught = true;
    } else if (!on && state.breakCaught) {
        sigaction(SIGINT, &state.originalInt, nullptr);
        state.breakCaught = false;
    }
}

void HoldEndingSignals(bool hold) {
    if (hold) {
        if (state.holds++ == 0) {
            sigset_t held;
            sigemptyset(&held);
            for (int signalNumber : kHeldSignals) {
                sigaddset(&held, signalNumber);
            }
            sigprocmask(SIG_BLOCK, &held, &state.maskBeforeHold);
        }
    } else if (state.holds > 0 && --state.holds == 0) {
        sigprocmask(SIG_SETMASK, &state.maskBeforeHold, nullptr);
    }
}

bool EndingSignalHeld() {
    sigset_t pending;
    if (state.holds == 0 || sigpending(&pending) != 0) {
        return false;
    }
    for (int signalNumber : kHeldSignals) {
        // The break key does not end the run here: it is taken as a key later.
        if (signalNumber != SIGINT && sigismember(&pending, signalNumber) == 1) {
            return true;
        }
    }
    return false;
}

int SignalWakeFd() { return state.wakeRead; }

void DrainSignalWake() {
    char bytes[64];
    while (state.wakeRead >= 0 && read(state.wakeRead, bytes, sizeof bytes) > 0) {
    }
}

bool TakeBreakSignal() {
    bool seen = state.breakSeen != 0;
    state.breakSeen = 0;
    return seen;
}

bool TakeScreenChangeSignal() {
    bool changed = state.screenChanged != 0;
    state.screenChanged = 0;
    return changed;
}

void SetTerminalModes(int fd, const termios& saved, const termios& raw, bool flushInput) {
    state.modesPending = 0;
    state.modesFd = fd;
    state.savedModes = saved;
    state.rawModes = raw;
    state.flushInput = flushInput;
    state.modesPending = 1;
}

void SetRestoreOutput(int fd) { state.outputFd = fd; }

void SetRestoreBytes(std::string_view bytes) {
    // Filled aside, then switched in one store, so a handler never sees half of it.
    int next = 1 - state.currentBuffer;
    RestoreBuffer& buffer = state.buffers[next];
    buffer.length = std::min(bytes.size(), kRestoreCapacity);
    std::memcpy(buffer.bytes, bytes.data(), buffer.length);
    state.currentBuffer = next;
    state.bytesPending = 1;
}

void SetKeyModesRestoreBytes(std::string_view bytes) {
    state.keyModesPending = 0;
    state.keyModes.length = std::min(bytes.size(), kRestoreCapacity);
    std::memcpy(state.keyModes.bytes, bytes.data(), state.keyModes.length);
    state.keyModesPending = 1;
}

void MarkTerminalGone() { state.terminalGone = 1; }

void RestoreTerminal() {
    // The ending signals wait while the terminal is put back: one arriving half-way would find
    // the work marked done and end the process with the terminal half restored.
    sigset_t ending;
    sigset_t before;
    sigemptyset(&ending);
    for (int signalNumber : kEndSignals) {
        sigaddset(&ending, signalNumber);
    }
    sigaddset(&ending, SIGINT);
    sigprocmask(SIG_BLOCK, &ending, &before);
    WriteRestoreBytes();
    RestoreModes();
    sigprocmask(SIG_SETMASK, &before, nullptr);
    CatchBreakSignal(false);
}
