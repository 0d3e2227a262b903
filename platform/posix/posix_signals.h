// The process-wide part of the terminal layer, which signal handlers must reach: a self-pipe
// that wakes the key wait, the break key and window changes as flags, and the terminal put
// back on every end that the program's own ending does not reach (signals, exit, terminate).
#pragma once

#include <termios.h>

#include <string_view>

// Installs, once, the handlers for the ends from outside (SIGTERM, SIGHUP, SIGQUIT and the fault
// signals: restore, then end by the same signal), SIGWINCH and SIGCONT (repaint), SIGTSTP
// (ignored), and the exit and terminate safety nets.
void InstallTerminalSignals();

// Catches SIGINT as the break key (on), or gives SIGINT its disposition from start back (off).
void CatchBreakSignal(bool on);

// Blocks the signals that end the program from outside or stand for the break key (SIGTERM,
// SIGHUP, SIGINT, SIGQUIT, SIGPIPE) while held; they are delivered when the last hold is
// released. Holds nest.
void HoldEndingSignals(bool hold);

// Whether, while they are held, a signal that ends the run is waiting to be let through.
bool EndingSignalHeld();

// The read end of the self-pipe: readable when a signal wants the key wait's attention.
int SignalWakeFd();

// Empties the self-pipe.
void DrainSignalWake();

// Whether a SIGINT came since the last call.
bool TakeBreakSignal();

// Whether the window changed size or the program was continued since the last call.
bool TakeScreenChangeSignal();

// The terminal whose modes the run changed: saved is put back at the end (after dropping typed
// input when flushInput), raw is set again after SIGCONT.
void SetTerminalModes(int fd, const termios& saved, const termios& raw, bool flushInput);

// The screen's terminal and the bytes that hand it back at the end, kept for the handlers.
void SetRestoreOutput(int fd);
void SetRestoreBytes(std::string_view bytes);

// The bytes that put back the keyboard modes set at start, written after the screen's.
void SetKeyModesRestoreBytes(std::string_view bytes);

// The terminal has gone (hung up): nothing is written to it any more.
void MarkTerminalGone();

// Hands the terminal back as it was found, in this order: the ending signals held off, the restore
// bytes written (cursor shown, colours and autowrap reset, then the keyboard's modes), typed
// input dropped when asked, the modes from start set, and last SIGINT given its disposition from
// start, so that a break from then on ends the process with the terminal put back. The terminal
// part is done once. Async-signal-safe. Every end comes here: the program's own (the console giving
// the break key back), the platform's destructor, the ending signals, exit, terminate and a hung-up
// terminal.
void RestoreTerminal();
