// The termination sequence, which completes each of the program's ends once the entry caught it.
#pragma once

#include "console/console.h"
#include "console/termination.h"

// Runs the termination sequence for an end: the report or "*Break*", every open channel closed,
// the exit key prompt on a console after an error or a break, the console handed back. Gives the
// exit status.
int FinishProgram(Console& console, const Termination& end);
