// The key poll of the confirmation.
#pragma once

#include "console/console.h"
#include "console/text.h"

// The empty text when no key is waiting; else the key: one character, or 00h and the extended
// code of a reported extended key. The end of redirected input ends the program normally.
Text PollKey(Console& console);
