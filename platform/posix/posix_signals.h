// The signal events of the terminal layer, which signal handlers must reach: a self-pipe that
// wakes the key wait, the break key, window changes and continues as flags, the deferral of the
// signals that end the run, the stop and the run in the background. The terminal restore that
// every end comes to is platform/posix/terminal_restore.h.
#pragma once

#include <optional>

#include "platform/text_screen.h"

// Installs, once, the handlers for every signal that ends the process (restore, then end by the
// same signal; one ignored at start stays ignored, except a fault), SIGWINCH and SIGCONT
// (repaint), SIGTSTP (restore, stop, and at the continue the run's modes and a repaint; left
// ignored when it was at start), and the exit and terminate safety nets.
void InstallTerminalSignals();

// Whether SIGTSTP was ignored when the program started: then the run never stops.
bool StopIgnoredAtStart();

// Stops the run's process group as the terminal's suspend key does; returns once continued.
void StopRun();

// The run's work is done: every signal that ends the run from outside stays blocked, or is blocked
// from now on, until the process exits, and a fault signal sent from outside is forgotten; SIGPIPE
// is ignored. Only the program's own faults still end it by their signal.
void SettleEndingSignals();

// Catches SIGINT as the break key (on), or gives SIGINT its disposition from start back (off).
void CatchBreakSignal(bool on);

// Holds, while deferred, every signal that ends the program from outside or stands for the break
// key or the stop (all that can be caught but the faults, which cannot be blocked without the
// system ending the process at once: a fault signal sent from outside is held by its handler
// instead); they are delivered when the last deferral is released. Deferrals nest.
void DeferInterruptingSignals(bool defer);

// Whether, while they are deferred, a signal that ends the run is waiting to be let through.
bool EndingSignalDeferred();

// The read end of the self-pipe: readable when a signal wants the key wait's attention.
int SignalWakeFd();

// Empties the self-pipe.
void DrainSignalWake();

// Whether a SIGINT came since the last call.
bool TakeBreakSignal();

// How the display changed since the last call: the run was continued, or else the window changed
// size; nothing when neither came. The wait that a signal wakes takes it, for the screen to be
// told: the keyboard's, or with standard input redirected the wait for its bytes.
std::optional<DisplayChange> TakeDisplayChange();

// The run goes on in the background (bg): the terminal is the shell's, and neither read nor drawn
// on until the run is in the foreground again. The first call that finds it back there has the
// run's modes set again and the screen repainted, as a continue does.
bool RunInBackground();

// In the background, how often a wait looks whether the run is in the foreground again: a shell's
// fg of a running job need not send a signal.
inline constexpr int kBackgroundLookMs = 50;
