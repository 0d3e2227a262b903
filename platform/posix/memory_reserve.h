// Running out of memory: a reserve taken at start is given back when the first allocation fails,
// so that the failure can still be thrown and the program end in order, reporting it.
#pragma once

// ReserveMemoryForTheEnd, which takes the reserve, is the platform's.
#include "platform/system_platform.h"

// Whether an allocation has failed since the reserve was taken.
bool MemoryRanOut();

// Ends the process at once with "Out of memory" and status 7, the terminal put back; allocates
// nothing.
[[noreturn]] void EndOutOfMemory();
