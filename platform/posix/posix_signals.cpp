// Signal handling of the terminal layer. Everything a handler touches is here, as plain data,
// or in the terminal restore; handlers use only async-signal-safe calls.
#include "platform/posix/posix_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <exception>

#include "platform/memory_reserve.h"
#include "platform/posix/terminal_restore.h"

namespace {

// The one process-wide state: signal handlers must reach it.
struct SignalState {
    bool installed = false;
    int wakeRead = -1;
    int wakeWrite = -1;
    volatile sig_atomic_t breakSeen = 0;
    volatile sig_atomic_t screenChanged = 0;

    struct sigaction originalInt {};
    bool breakCaught = false;

    volatile sig_atomic_t deferrals = 0;
    sigset_t maskBeforeDeferral{};
    volatile sig_atomic_t faultHeld = 0;  // a fault signal sent from outside while deferred

    sigset_t ending{};  // every signal that ends the process, SIGINT and SIGTSTP with them
    sigset_t held{};    // those that a deferral holds: all but the faults
    bool stopIgnoredAtStart = false;
    volatile sig_atomic_t continued = 0;
    volatile sig_atomic_t settled = 0;
    volatile sig_atomic_t inBackground = 0;  // seen going on in the background, not yet back
};

SignalState state;

// The signals whose default action is not to end the process, and the two that cannot be
// caught; SIGINT is the break key's, SIGTSTP the stop's. Every other signal ends the run with the
// terminal put back, SIGPIPE too: a reader of standard output that went away.
constexpr int kNotEnding[] = {SIGKILL, SIGSTOP, SIGINT,  SIGTSTP, SIGCONT,
                              SIGCHLD, SIGTTIN, SIGTTOU, SIGURG,  SIGWINCH};

// The program's own faults: they come again from the same instruction, a deferral cannot hold
// them, and they end the run by their signal even once its work is done.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

template <std::size_t N>
bool IsOneOf(int signalNumber, const int (&signals)[N]) {
    return std::find(std::begin(signals), std::end(signals), signalNumber) != std::end(signals);
}

bool EndsTheRun(int signalNumber) { return !IsOneOf(signalNumber, kNotEnding); }

void Wake() {
    if (state.wakeWrite >= 0) {
        char byte = 0;
        [[maybe_unused]] ssize_t n = write(state.wakeWrite, &byte, 1);
    }
}

// Once the run's work is done, a signal that ends it from outside completes it with status 0.
void EndBySignal(int signalNumber) {
    int savedErrno = errno;
    RestoreTerminal();
    if (state.settled && !IsOneOf(signalNumber, kFaultSignals)) {
        _exit(0);
    }
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
    // Delivered with the default action once this handler returns; a fault signal comes again
    // from the same instruction.
    raise(signalNumber);
    errno = savedErrno;
}

// A fault signal that the system sends for the program's own fault, or that the program raises
// (abort), ends it at once; one sent from outside (kill, sigqueue, tgkill) is an interruption like
// any other, held while deferred and forgotten once the work is done.
void OnFault(int signalNumber, siginfo_t* info, void*) {
    bool fromOutside = info != nullptr && info->si_code <= 0 && info->si_pid != getpid();
    if (fromOutside && (state.deferrals > 0 || state.settled)) {
        if (!state.settled) {
            state.faultHeld = signalNumber;
        }
        return;
    }
    EndBySignal(signalNumber);
}

void OnBreak(int) {
    int savedErrno = errno;
    state.breakSeen = 1;
    Wake();
    errno = savedErrno;
}

// In the background the terminal is the shell's: nothing is drawn or set until the continue that
// brings the run to the foreground (fg), which repaints.
void ScreenComesBack() {
    SetRunModesAgain();
    state.continued = 1;
    state.screenChanged = 1;
    Wake();
}

void OnScreenChange(int signalNumber) {
    int savedErrno = errno;
    if (TerminalLeftToTheShell()) {
        state.inBackground = 1;
    } else {
        if (signalNumber == SIGCONT) {
            ScreenComesBack();
        } else {
            state.screenChanged = 1;
            Wake();
        }
    }
    errno = savedErrno;
}

void OnStop(int);

// A continue that comes once the stop is taken waits for the stop's handler, which then sees it
// pending; its own handler would otherwise run first, on top of the stop's.
void SetStopHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGCONT);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &action, nullptr);
}

// The terminal is put back as at the end, and the process stops by SIGTSTP's own action; when it
// is continued in the foreground, the run's modes are set again and the whole screen is drawn
// anew; continued in the background (bg), it leaves the terminal alone until fg. Where nothing
// can continue the run (its process group orphaned), the system drops the stop and the run goes
// on at once.
void OnStop(int) {
    int savedErrno = errno;
    HandTerminalBackForStop();
    // Continued already, before it could stop: a shell that waits only for the job's own
    // processes saw the rest of the job stop, and fg came first. The continue waits, pending, and
    // a stop raised now would wipe it out; a continue that comes once the stop is raised drops it.
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGCONT) != 1) {
        SetStopHandler(SIG_DFL);
        raise(SIGTSTP);
        sigset_t stop;
        sigset_t before;
        sigemptyset(&stop);
        sigaddset(&stop, SIGTSTP);
        sigprocmask(SIG_UNBLOCK, &stop, &before);  // stopped here until continued
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    SetStopHandler(OnStop);
    if (TerminalLeftToTheShell()) {
        state.inBackground = 1;
    } else {
        ScreenComesBack();
    }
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

void InstallFaultHandler(int signalNumber) {
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(signalNumber, &action, nullptr);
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
    sigemptyset(&state.ending);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (EndsTheRun(signalNumber)) {
            sigaddset(&state.ending, signalNumber);
        }
    }
    sigset_t before;
    sigprocmask(SIG_BLOCK, &state.ending, &before);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        // Signals the system keeps for itself refuse the handler; nothing is lost by trying.
        if (IsOneOf(signalNumber, kFaultSignals)) {
            InstallFaultHandler(signalNumber);
        } else if (EndsTheRun(signalNumber)) {
            Install(signalNumber, EndBySignal, true);
        }
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaddset(&state.ending, SIGINT);
    sigaddset(&state.ending, SIGTSTP);
    state.held = state.ending;
    for (int signalNumber : kFaultSignals) {
        sigdelset(&state.held, signalNumber);
    }
    HoldDuringRestore(state.ending, [] { CatchBreakSignal(false); });
    Install(SIGWINCH, OnScreenChange, false);
    Install(SIGCONT, OnScreenChange, false);
    // A launcher that ignores the stop keeps the run from stopping at all.
    struct sigaction stop {};
    sigaction(SIGTSTP, nullptr, &stop);
    state.stopIgnoredAtStart = stop.sa_handler == SIG_IGN;
    if (!state.stopIgnoredAtStart) {
        SetStopHandler(OnStop);
    }
    std::atexit(RestoreTerminal);
    std::set_terminate(OnTerminate);
}

bool StopIgnoredAtStart() { return state.stopIgnoredAtStart; }

void StopRun() { kill(0, SIGTSTP); }

void SettleEndingSignals() {
    state.settled = 1;
    // A gone reader of standard output now only fails the write; one that went away during the
    // append is forgotten.
    signal(SIGPIPE, SIG_IGN);
    // The signals that end the run from outside, deferred or not, wait for the run's own end,
    // which comes without a wait for the operator: "Done" goes out, the terminal is put back, and
    // the status is 0. A stop deferred meanwhile still stops the run once the append's deferral
    // is let go.
    sigset_t ends = state.held;
    sigdelset(&ends, SIGTSTP);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        if (sigismember(&ends, signalNumber) == 1) {
            sigaddset(&state.maskBeforeDeferral, signalNumber);
        }
    }
    sigprocmask(SIG_BLOCK, &ends, nullptr);
    state.faultHeld = 0;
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

// The count goes up only once the signals are blocked and down only before they are let go, so
// that the fault handler never sees a deferral that does not hold.
void DeferInterruptingSignals(bool defer) {
    if (defer) {
        if (state.deferrals == 0) {
            sigprocmask(SIG_BLOCK, &state.held, &state.maskBeforeDeferral);
        }
        state.deferrals = state.deferrals + 1;
    } else if (state.deferrals > 0) {
        state.deferrals = state.deferrals - 1;
        if (state.deferrals == 0) {
            sigprocmask(SIG_SETMASK, &state.maskBeforeDeferral, nullptr);
            // Now that no deferral holds it, the fault signal held meanwhile ends the run.
            if (int held = state.faultHeld; held != 0 && !state.settled) {
                state.faultHeld = 0;
                raise(held);
            }
        }
    }
}

bool EndingSignalDeferred() {
    sigset_t pending;
    if (state.deferrals == 0 || sigpending(&pending) != 0) {
        return state.faultHeld != 0;
    }
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        // The break key does not end the run here: it is taken as a key later; a stop stops it.
        if (signalNumber != SIGINT && signalNumber != SIGTSTP &&
            sigismember(&state.held, signalNumber) == 1 &&
            sigismember(&pending, signalNumber) == 1) {
            return true;
        }
    }
    return state.faultHeld != 0;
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

// A continue marks the screen changed as well; one that comes between the two looks is taken at
// the next call.
std::optional<DisplayChange> TakeDisplayChange() {
    bool continued = state.continued != 0;
    state.continued = 0;
    bool changed = state.screenChanged != 0;
    state.screenChanged = 0;
    if (continued) {
        return DisplayChange::Continued;
    }
    if (changed) {
        return DisplayChange::Resized;
    }
    return std::nullopt;
}

// A run gets to the background only through a stop and a continue, whose handlers see it there:
// until then no key costs a look at the terminal's foreground. A shell brings a running job to
// the foreground without a continue: the screen comes back when this first sees it there.
bool RunInBackground() {
    if (state.inBackground == 0) {
        return false;
    }
    if (TerminalLeftToTheShell()) {
        return true;
    }
    state.inBackground = 0;
    ScreenComesBack();
    return false;
}
