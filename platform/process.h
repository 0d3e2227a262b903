// What the program needs of its process: the break key taken from the system for the run and the
// console handed back at its end, the interruptions from outside deferred, and a pause.
#pragma once

class Process {
public:
    virtual ~Process() = default;

    // From now on the break key reaches the program only as a key event.
    virtual void TakeBreakKey() = 0;

    // The end of the run: hands the whole console back as it was found (its modes, cursor and
    // colours) and gives the break key back to the system, which from then on ends the process
    // at the break key as it would without the program.
    virtual void HandConsoleBack() = 0;

    // While deferred, the interruptions that come from outside the program (a request to
    // terminate, a hangup, the break key's signal, a gone reader of standard output, the suspend
    // key, a closing console window) wait, and take effect once the last deferral is released.
    // Deferrals nest.
    virtual void DeferInterruptions(bool defer) = 0;

    // The run's lasting work is done: from now on an interruption that ends the run, and one
    // deferred until now, no longer makes the run look failed: the run goes on to its own end,
    // which does not wait for the operator, or ends at once with status 0, the console put back.
    virtual void MarkWorkDone() = 0;

    virtual void Sleep(int milliseconds) = 0;
};

// The interruptions from outside deferred for as long as its owner lives.
class InterruptionsDeferred {
public:
    explicit InterruptionsDeferred(Process& process) : process_(&process) {
        process.DeferInterruptions(true);
    }
    InterruptionsDeferred(InterruptionsDeferred&& other) noexcept : process_(other.process_) {
        other.process_ = nullptr;
    }
    InterruptionsDeferred& operator=(InterruptionsDeferred&&) = delete;
    InterruptionsDeferred(const InterruptionsDeferred&) = delete;
    InterruptionsDeferred& operator=(const InterruptionsDeferred&) = delete;
    ~InterruptionsDeferred() {
        if (process_ != nullptr) {
            process_->DeferInterruptions(false);
        }
    }

private:
    Process* process_;
};
