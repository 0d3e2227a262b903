// The Windows system error codes the file system meets, as the errno values that the file system
// interface reports.
#pragma once

#include <cstdint>

// The errno value for a code from GetLastError(); EINVAL for a code without a closer one.
int ErrnoFromWindowsError(std::uint32_t error);
