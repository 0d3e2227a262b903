// The Windows system error codes the file system meets, as the causes that the file system
// interface reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

// The cause for a code from GetLastError(); Other for a code without a closer one.
FileError FileErrorFromWindowsError(std::uint32_t error);

// The refusal that a code from GetLastError() reports: its cause, and the code itself.
FileResult RefusalFromWindowsError(std::uint32_t error);

// The system's message for a code from GetLastError(), from FormatMessageW, in UTF-8, its final
// period and line end removed; empty when the system has none.
std::string WindowsErrorMessage(std::uint32_t error);

// text in UTF-8 as UTF-16, and back; a text that does not convert gives an empty one.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
