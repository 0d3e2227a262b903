// The terminal's modes for the run: bytes one at a time, no echo, no signal keys (kept where the
// keys are not the dialogue's), no flow control, no CR/NL translation; put back by
// RestoreTerminal, on every end.
#pragma once

#include <termios.h>

// Pure: the run's modes made from the modes found at start; signalKeys: the terminal's Ctrl-C,
// Ctrl-\ and Ctrl-Z stay signals, as in scripted use, where none of its keys is the dialogue's.
termios RawModesFrom(const termios& saved, bool signalKeys = false);

// Sets the run's modes on fd, a terminal (nothing when fd is not one), and leaves the modes found
// to the signal layer to put back. scripted: the dialogue's answers come from elsewhere, so typed
// input is dropped before the modes are put back (it was never the program's to read) and the
// signal keys stay.
void EnterRawMode(int fd, bool scripted);
