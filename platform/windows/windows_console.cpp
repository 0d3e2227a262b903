// The control handler and the console's restore.
#include "platform/windows/windows_console.h"

#include <atomic>
#include <cstdlib>
#include <exception>

namespace {

// How long a closing window waits for an append to finish: the system ends the process itself
// some seconds after the close.
constexpr DWORD kCloseWaitMs = 4000;

// A null handle means nothing was saved for that side, and RestoreConsole leaves it alone.
struct Saved {
    HANDLE input = nullptr;
    DWORD inputMode = 0;
    HANDLE output = nullptr;
    CONSOLE_CURSOR_INFO cursor{};
};

Saved saved;
std::atomic<bool> restored{false};
// Ctrl-C presses are counted, while several Ctrl-Breaks before a take merge into one. Both are
// atomic because the system runs the control handler on a thread of its own.
std::atomic<int> ctrlC{0};
std::atomic<bool> ctrlBreak{false};
HANDLE breakEvent = nullptr;

// Guards deferrals and ending, which are read and changed only while it is held.
SRWLOCK deferralLock = SRWLOCK_INIT;
CONDITION_VARIABLE deferralsReleased = CONDITION_VARIABLE_INIT;
int deferrals = 0;
bool ending = false;
std::atomic<bool> settled{false};

}  // namespace

// Never returns. Once ending is set it stays set, so a later DeferConsoleClose(true) sleeps until
// the process is gone.
void EndAsHangUp() {
    AcquireSRWLockExclusive(&deferralLock);
    ending = true;
    // Fixed once, so early wakes do not lengthen the wait: woken after 1500 ms, it sleeps at most
    // 2500 more.
    ULONGLONG deadline = GetTickCount64() + kCloseWaitMs;
    while (deferrals > 0) {
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            break;
        }
        SleepConditionVariableSRW(&deferralsReleased, &deferralLock,
                                  static_cast<DWORD>(deadline - now), 0);
    }
    ReleaseSRWLockExclusive(&deferralLock);
    RestoreConsole();
    // Nothing else of the process runs on: the file is whole, and the main thread's own end
    // would race this one.
    UINT status = settled.load() ? 0 : kConsoleClosedStatus;
    // TerminateProcess runs no atexit functions, hence the explicit restore above.
    TerminateProcess(GetCurrentProcess(), status);
    ExitProcess(status);
}

namespace {

BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            // Recorded before the event is set, so the thread it wakes finds the press.
            ctrlC.fetch_add(1);
            SetEvent(breakEvent);
            return TRUE;
        case CTRL_BREAK_EVENT:
            ctrlBreak.store(true);
            SetEvent(breakEvent);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // Does not return, so control cannot fall into default.
            EndAsHangUp();
        default:
            return FALSE;
    }
}

void RestoreAtExit() { RestoreConsole(); }

// abort skips the atexit functions, so the console is restored here first.
[[noreturn]] void RestoreAndTerminate() {
    RestoreConsole();
    std::abort();
}

}  // namespace

void InstallConsoleHandler() {
    if (breakEvent != nullptr) {
        return;
    }
    // Created before the handler is registered, since OnControl sets it. It resets itself when a
    // wait takes it.
    breakEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnControl, TRUE);
    std::atexit(RestoreAtExit);
    std::set_terminate(RestoreAndTerminate);
}

void SaveInputMode(HANDLE input, DWORD mode) {
    saved.input = input;
    saved.inputMode = mode;
}

void SaveCursor(HANDLE output, const CONSOLE_CURSOR_INFO& cursor) {
    saved.output = output;
    saved.cursor = cursor;
}

HANDLE BreakWakeEvent() { return breakEvent; }

// Reads and clears in one step, so a press arriving meanwhile is kept for the next call.
int TakeCtrlC() { return ctrlC.exchange(0); }

bool TakeCtrlBreak() { return ctrlBreak.exchange(false); }

void DeferConsoleClose(bool defer) {
    AcquireSRWLockExclusive(&deferralLock);
    if (defer) {
        // A closing window is ending the run already: nothing more may start.
        while (ending) {
            SleepConditionVariableSRW(&deferralsReleased, &deferralLock, INFINITE, 0);
        }
        // Deferrals nest: after two calls with true, the first false leaves 1 and wakes nobody.
        ++deferrals;
    } else if (deferrals > 0 && --deferrals == 0) {
        WakeAllConditionVariable(&deferralsReleased);
    }
    ReleaseSRWLockExclusive(&deferralLock);
}

void MarkConsoleWorkDone() { settled.store(true); }

void RestoreConsole() {
    // Exit, terminate and hang-up can all arrive here; only the first caller restores.
    if (restored.exchange(true)) {
        return;
    }
    if (saved.output != nullptr) {
        SetConsoleCursorInfo(saved.output, &saved.cursor);
    }
    if (saved.input != nullptr) {
        SetConsoleMode(saved.input, saved.inputMode);
    }
    SetConsoleCtrlHandler(OnControl, FALSE);
}
