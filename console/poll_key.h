// The key poll of the confirmation.
#pragma once

#include "console/console.h"
#include "console/text.h"

// The empty text when the wait for a key ends without one (a break); else the key: one character,
// or 00h and the extended code of a reported extended key. Break and unknown extended keys are
// dropped. From redirected input one byte, 00h too; its end ends the program normally.
Text PollKey(Console& console);
