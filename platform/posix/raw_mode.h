// The terminal's modes for the run: bytes one at a time, no echo, no signal keys, no flow
// control, no CR/NL translation; put back by RestoreTerminal, on every end.
#pragma once

#include <termios.h>

// Pure: the run's modes made from the modes found at start.
termios RawModesFrom(const termios& saved);

// Sets the run's modes on fd, a terminal (nothing when fd is not one), and leaves the modes found
// to the signal layer to put back; flushInput: typed input is dropped before the modes are put
// back (it was never the program's to read).
void EnterRawMode(int fd, bool flushInput);
