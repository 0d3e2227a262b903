// The process on Windows: each operation handed to the console layer, and a sleep.
#include "platform/windows/windows_process.h"

#include <windows.h>

#include "platform/windows/windows_console.h"

void WindowsProcess::TakeBreakKey() { InstallConsoleHandler(); }

void WindowsProcess::HandConsoleBack() { RestoreConsole(); }

void WindowsProcess::DeferInterruptions(bool defer) { DeferConsoleClose(defer); }

void WindowsProcess::MarkWorkDone() { MarkConsoleWorkDone(); }

void WindowsProcess::Sleep(int milliseconds) {
    ::Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
}
