// What the program needs of its process: the system's own break-key handling and a pause.
#pragma once

class Process {
public:
    virtual ~Process() = default;

    // Off for the run: the break key then reaches the program only as a key event.
    virtual void SetSystemBreakHandling(bool on) = 0;

    virtual void Sleep(int milliseconds) = 0;
};
