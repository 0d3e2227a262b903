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

void PosixProcess::Sleep(int milliseconds) {
    timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
