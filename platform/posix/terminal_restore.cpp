// The terminal restore. Everything here is written by the functions of this file alone, as plain
// data that a signal handler can read; the restore uses only async-signal-safe calls.
#include "platform/posix/terminal_restore.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/posix/write_all.h"

namespace {

constexpr std::size_t kRestoreCapacity = 96;

struct RestoreBuffer {
    char bytes[kRestoreCapacity];
    std::size_t length;
};

// The one process-wide restore state: the handlers must reach it.
struct RestoreState {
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

    sigset_t held{};                // held off while the terminal is put back
    void (*afterward)() = nullptr;  // done once it is
};

RestoreState state;

// On a terminal that is not the run's controlling terminal no job control applies: the run has it
// as a foreground job has its own.
bool InForeground(int fd) {
    pid_t group = tcgetpgrp(fd);
    return group < 0 ? errno == ENOTTY : group == getpgrp();
}

// False when the terminal takes no more: after a hangup it answers EIO, and nothing more is done.
bool WriteBuffer(const RestoreBuffer& buffer) {
    return WriteAllFromHandler(state.outputFd, buffer.bytes, buffer.length);
}

// once: the end uses the bytes up; a stop leaves them for the end.
void WriteRestoreBytes(bool once) {
    bool screen = state.bytesPending != 0;
    bool keys = state.keyModesPending != 0;
    if (once) {
        state.bytesPending = 0;
        state.keyModesPending = 0;
    }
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

// A stop keeps the keys typed ahead, and the modes for the continue.
void RestoreModes(bool once) {
    if (!state.modesPending) {
        return;
    }
    if (once) {
        state.modesPending = 0;
    }
    // In the background the shell owns the terminal and has set its own modes.
    if (!InForeground(state.modesFd)) {
        return;
    }
    if (once && state.flushInput) {
        tcflush(state.modesFd, TCIFLUSH);
    }
    tcsetattr(state.modesFd, TCSANOW, &state.savedModes);
}

}  // namespace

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

void HoldDuringRestore(const sigset_t& signals, void (*afterward)()) {
    state.held = signals;
    state.afterward = afterward;
}

bool TerminalLeftToTheShell() { return state.modesFd >= 0 && !InForeground(state.modesFd); }

void HandTerminalBackForStop() {
    WriteRestoreBytes(false);
    RestoreModes(false);
}

void SetRunModesAgain() {
    if (state.modesPending && InForeground(state.modesFd)) {
        tcsetattr(state.modesFd, TCSANOW, &state.rawModes);
    }
}

void RestoreTerminal() {
    // The ending signals and the stop wait while the terminal is put back: one arriving half-way
    // would find the work marked done and end the process with the terminal half restored.
    sigset_t before;
    sigprocmask(SIG_BLOCK, &state.held, &before);
    WriteRestoreBytes(true);
    RestoreModes(true);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (state.afterward != nullptr) {
        state.afterward();
    }
}
