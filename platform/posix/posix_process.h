// The process: the break key by SIGINT, the ending signals held, and a pause.
#pragma once

#include "platform/process.h"
#include "platform/std_streams.h"

class PosixProcess : public Process {
public:
    // streams: standard output, handed on before a held signal ends the run.
    explicit PosixProcess(StdStreams& streams) : streams_(streams) {}

    // Off: SIGINT becomes the break key; on: SIGINT gets back what it did at start.
    void SetSystemBreakHandling(bool on) override;

    // Blocks SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE and SIGTSTP while held. At the release, when
    // one of them that ends the run is waiting, standard output is handed on first.
    void HoldEnds(bool hold) override;

    // The ends from outside stay held to the process's end, which then has status 0; a gone reader
    // of standard output fails the write instead of ending the run.
    void SettleEnds() override;

    // Sleeps in the kernel, through signals.
    void Sleep(int milliseconds) override;

private:
    StdStreams& streams_;
};
