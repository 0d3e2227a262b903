// The process on Windows: the break key through the console's control handler, a closing window
// deferred, and a pause.
#pragma once

#include "platform/process.h"

class WindowsProcess : public Process {
public:
    // Ctrl-C and Ctrl-Break reach the program as keys.
    void TakeBreakKey() override;
    // The console is put back as it was found and the system's handling given back, which ends a
    // program at the break key.
    void HandConsoleBack() override;
    // A closing window waits while deferred.
    void DeferInterruptions(bool defer) override;
    // A window closed from now on ends the run with status 0.
    void MarkWorkDone() override;
    void Sleep(int milliseconds) override;
};
