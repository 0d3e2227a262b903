// The process: the break key by SIGINT, the interrupting signals deferred, and a pause.
#pragma once

#include "platform/process.h"
#include "platform/std_streams.h"

class PosixProcess : public Process {
public:
    // streams: standard output, handed on before a deferred signal ends the run.
    explicit PosixProcess(StdStreams& streams) : streams_(streams) {}

    // SIGINT becomes the break key.
    void TakeBreakKey() override;
    // The terminal is put back as it was found, and SIGINT gets back what it did at start.
    void HandConsoleBack() override;

    // Blocks SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE and SIGTSTP while deferred. At the release,
    // when one of them that ends the run is waiting, standard output is handed on first.
    void DeferInterruptions(bool defer) override;

    // The signals that end the run from outside stay blocked to the process's end, which then has
    // status 0; a gone reader of standard output fails the write instead of ending the run.
    void MarkWorkDone() override;

    // Sleeps in the kernel, through signals.
    void Sleep(int milliseconds) override;

private:
    StdStreams& streams_;
};
