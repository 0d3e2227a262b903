// The process-wide part of the Windows console layer, which the console's control handler must
// reach from its own thread: Ctrl-C and Ctrl-Break as flags with an event that wakes the key
// wait, a closing window deferred, and the console put back on every end.
#pragma once

#include <windows.h>

// Installs, once, the control handler: Ctrl-C and Ctrl-Break become keys; a closing console
// window, a logoff or a shutdown waits for the deferrals to be released, puts the console back and
// ends the process as a hang-up does.
void InstallConsoleHandler();

// The console's input mode and cursor as found at start, put back by RestoreConsole.
void SaveInputMode(HANDLE input, DWORD mode);
void SaveCursor(HANDLE output, const CONSOLE_CURSOR_INFO& cursor);

// Signalled when Ctrl-C or Ctrl-Break came: the key wait waits for it beside the input.
HANDLE BreakWakeEvent();
// How many Ctrl-C came since the last call.
int TakeCtrlC();
// Whether a Ctrl-Break came since the last call.
bool TakeCtrlBreak();

// While deferred, a closing window waits; deferrals nest.
void DeferConsoleClose(bool defer);

// The exit status of a run that its console ended: the system's own for a console closed.
inline constexpr UINT kConsoleClosedStatus = 0xC000013AU;

// The run's record is whole: a console that goes away from now on ends the run with status 0.
void MarkConsoleWorkDone();

// Waits for the deferrals to be released, puts the console back and ends the process with
// kConsoleClosedStatus, or 0 once settled: the end of a run whose console went away.
[[noreturn]] void EndAsHangUp();

// Puts back, once, the cursor and the input mode found at start, then removes the control
// handler, so that the break key ends a program again as the system does it.
void RestoreConsole();
