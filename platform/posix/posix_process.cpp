// The process.
#include "platform/posix/posix_process.h"

#include <errno.h>
#include <time.h>

#include "platform/posix/posix_signals.h"

// Given back at the very end, by the terminal's restore, which puts the terminal back first.
void PosixProcess::SetSystemBreakHandling(bool on) {
    if (on) {
        RestoreTerminal();
    } else {
        CatchBreakSignal(true);
    }
}

// A signal that came during the append ends the run as soon as it is let through: what the
// dialogue wrote meanwhile ("Adding to POINTS.CTL...") goes out before it.
void PosixProcess::HoldEnds(bool hold) {
    if (!hold && EndingSignalHeld()) {
        streams_.FlushOutput();
    }
    HoldEndingSignals(hold);
}

void PosixProcess::SettleEnds() { SettleEndingSignals(); }

void PosixProcess::Sleep(int milliseconds) {
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
