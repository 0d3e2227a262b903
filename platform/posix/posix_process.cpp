// The process on POSIX: each operation handed to the signal layer, and a sleep through signals.
#include "platform/posix/posix_process.h"

#include <errno.h>
#include <time.h>

#include "platform/posix/posix_signals.h"
#include "platform/posix/terminal_restore.h"

void PosixProcess::TakeBreakKey() { CatchBreakSignal(true); }

// The break key is given back at the very end of the terminal's restore, which puts the terminal
// back first.
void PosixProcess::HandConsoleBack() { RestoreTerminal(); }

// A signal that came during the append ends the run as soon as it is let through: what the
// dialogue wrote meanwhile ("Adding to POINTS.CTL...") goes out before it.
void PosixProcess::DeferInterruptions(bool defer) {
    if (!defer && EndingSignalDeferred()) {
        streams_.FlushOutput();
    }
    DeferInterruptingSignals(defer);
}

void PosixProcess::MarkWorkDone() { SettleEndingSignals(); }

void PosixProcess::Sleep(int milliseconds) {
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
