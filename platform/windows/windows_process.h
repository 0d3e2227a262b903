// The process on Windows: the break key through the console's control handler, the holds on a
// closing window, and a pause.
#pragma once

#include "platform/process.h"

class WindowsProcess : public Process {
public:
    // Off: Ctrl-C and Ctrl-Break reach the program as keys. On: the console is put back as it
    // was found and the system's handling given back, which ends a program at the break key.
    void SetSystemBreakHandling(bool on) override;
    void HoldEnds(bool hold) override;
    // A window closed from now on ends the run with status 0.
    void SettleEnds() override;
    void Sleep(int milliseconds) override;
};
