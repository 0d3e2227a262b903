// The Windows system error codes the file system meets, as the causes that the file system
// interface reports.
#pragma once

#include <cstdint>

#include "platform/file_system.h"

// The cause for a code from GetLastError(); Other for a code without a closer one.
FileError FileErrorFromWindowsError(std::uint32_t error);
