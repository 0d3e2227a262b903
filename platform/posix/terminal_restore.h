// The terminal put back on every end that the program's own ending does not reach (signals,
// exit, terminate): the bytes and modes that hand it back, kept where a signal handler can use
// them, their writers, and the restore itself.
#pragma once

#include <signal.h>
#include <termios.h>

#include <string_view>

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

// The signals held off while the terminal is put back, and what is done last, once it is; given
// once, by the signal handling as it is installed.
void HoldDuringRestore(const sigset_t& signals, void (*afterward)());

// Whether the run's terminal is in the shell's hands: the run is in the background there. A
// terminal that is not the run's controlling terminal is the run's, as a foreground job's is.
bool TerminalLeftToTheShell();

// For a stop: the restore bytes written and the modes from start set, both kept for the continue
// and the end. Async-signal-safe.
void HandTerminalBackForStop();

// The run's modes set again where it goes on in the foreground: the shell may have set its own.
// Async-signal-safe.
void SetRunModesAgain();

// Hands the terminal back as it was found, in this order: the held signals held off, the restore
// bytes written (cursor shown, colours and autowrap reset, then the keyboard's modes), typed input
// dropped when asked, the modes from start set, and last what the signal handling does afterward
// (SIGINT given its disposition from start, so that a break from then on ends the process with the
// terminal put back). The terminal part is done once. Async-signal-safe. Every end comes here: the
// program's own (the console handed back), the platform's destructor, the ending signals, exit,
// terminate and a hung-up terminal.
void RestoreTerminal();
