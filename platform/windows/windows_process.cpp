// The process.
#include "platform/windows/windows_process.h"

#include <windows.h>

#include "platform/windows/windows_console.h"

void WindowsProcess::SetSystemBreakHandling(bool on) {
    if (on) {
        RestoreConsole();
    } else {
        InstallConsoleHandler();
    }
}

void WindowsProcess::HoldEnds(bool hold) { HoldConsoleEnds(hold); }

void WindowsProcess::SettleEnds() { SettleConsoleEnds(); }

void WindowsProcess::Sleep(int milliseconds) {
    ::Sleep(static_cast<DWORD>(milliseconds < 0 ? 0 : milliseconds));
}
