// The monotonic clock in nanoseconds, for the harnesses' timings and wait limits.
#pragma once

#include <time.h>

inline long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
