// Running out of memory: a reserve taken at start is given back when the first allocation fails,
// so that the failure can still be thrown and the program end in order, reporting it.
#pragma once

#include <string_view>

// The report of a run that ran out of memory, and its exit status.
inline constexpr std::string_view kOutOfMemoryReport = "\r\nOut of memory\r\n";
inline constexpr int kOutOfMemoryStatus = 7;
inline constexpr std::string_view kOutOfMemoryLine = "tvrnk: out of memory";

// The system's end at once: puts the console back, writes report to standard output and ends the
// process with status, allocating nothing.
using EndNow = void (*)(std::string_view report, int status);

// Takes the reserve and makes a failed allocation give it back and throw std::bad_alloc; a failure
// after that ends the process through endNow with the report and status above. False, with
// nothing installed, when not even the reserve can be had.
bool ReserveMemoryForTheEnd(EndNow endNow);

// Whether an allocation has failed since the reserve was taken.
bool MemoryRanOut();

// Ends the process at once through the reserve's endNow, with the report and status above.
[[noreturn]] void EndOutOfMemory();
