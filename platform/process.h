// What the program needs of its process: the system's own break-key handling, a hold on the ends
// that come from outside, and a pause.
#pragma once

class Process {
public:
    virtual ~Process() = default;

    // Off for the run: the break key then reaches the program only as a key event.
    virtual void SetSystemBreakHandling(bool on) = 0;

    // While held, the ends that come from outside the program (a request to terminate, a hangup,
    // the break key) wait, and take effect once the last hold is released. Holds nest.
    virtual void HoldEnds(bool hold) = 0;

    // The run's lasting work is done: from now on an end from outside, and one held until now,
    // no longer makes the run look failed: the run goes on to its own end, which does not wait
    // for the operator, or ends at once with status 0, the console put back.
    virtual void SettleEnds() = 0;

    virtual void Sleep(int milliseconds) = 0;
};

// A hold on the ends from outside for as long as its owner lives.
class HeldEnds {
public:
    explicit HeldEnds(Process& process) : process_(&process) { process.HoldEnds(true); }
    HeldEnds(HeldEnds&& other) noexcept : process_(other.process_) { other.process_ = nullptr; }
    HeldEnds& operator=(HeldEnds&&) = delete;
    HeldEnds(const HeldEnds&) = delete;
    HeldEnds& operator=(const HeldEnds&) = delete;
    ~HeldEnds() {
        if (process_ != nullptr) {
            process_->HoldEnds(false);
        }
    }

private:
    Process* process_;
};
