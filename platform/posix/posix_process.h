// The process: the break key by SIGINT, the ending signals held, and a pause.
#pragma once

#include "platform/process.h"

class PosixProcess : public Process {
public:
    // Off: SIGINT becomes the break key; on: SIGINT gets back what it did at start.
    void SetSystemBreakHandling(bool on) override;

    // Blocks SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGPIPE while held.
    void HoldEnds(bool hold) override;

    // Sleeps in the kernel, through signals.
    void Sleep(int milliseconds) override;
};
