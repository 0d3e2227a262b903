// Run-time errors: their numbers, their messages and the fatal error that ends the program.
#pragma once

#include <string_view>

#include "console/source_site.h"
#include "console/termination.h"

enum class ErrorNumber : int {
    IllegalFunctionCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    TypeMismatch = 13,
    OutOfStringSpace = 14,
    DeviceFault = 25,
    BadFileNameOrNumber = 52,
    FileAlreadyOpen = 55,
    DeviceIoError = 57,
    DiskFull = 61,
    InputPastEndOfFile = 62,
    TooManyFiles = 67,
    DeviceUnavailable = 68,
    PermissionDenied = 70,
    DiskNotReady = 71,
    DiskMediaError = 72,
    PathFileAccessError = 75,
    PathNotFound = 76,
};

// The message of an error number; "Unprintable error" for a number without one.
std::string_view ErrorMessage(int number);

// The fatal run-time error: reported and ended by the termination sequence; does not return.
[[noreturn]] void RunError(ErrorNumber number, SourceSite where = SourceSite::Here());

// The report line of an error, with its leading and trailing CR LF.
std::string ErrorReport(int number, CallSite site);
