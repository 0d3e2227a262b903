// Running out of memory: a reserve taken at start is given back when the first allocation fails,
// so that the failure can still be thrown and the program end in order, reporting it.
#pragma once

// Takes the reserve and makes a failed allocation give it back and throw std::bad_alloc; a
// failure after that ends the process at once with "Out of memory" and status 7, the terminal
// put back. False, with nothing installed, when not even the reserve can be had.
bool ReserveMemoryForTheEnd();

// Whether an allocation has failed since the reserve was taken.
bool MemoryRanOut();

// Ends the process at once with "Out of memory" and status 7, the terminal put back; allocates
// nothing.
[[noreturn]] void EndOutOfMemory();
