// The terminal's modes for the run: bytes one at a time, no echo, no signal keys, no flow
// control, no CR/NL translation; put back when the guard goes.
#pragma once

#include <termios.h>

// Pure: the run's modes made from the modes found at start.
termios RawModesFrom(const termios& saved);

class RawMode {
public:
    // Sets the run's modes on fd, a terminal (nothing when fd is not one); flushInput: typed
    // input is dropped before the modes are put back (it was never the program's to read).
    RawMode(int fd, bool flushInput);
    ~RawMode();
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

private:
    bool active_ = false;
};
