// The run-time error numbers and their messages.
#pragma once

#include <string_view>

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

// The message of an error; "Unprintable error" for a number without one.
std::string_view ErrorMessage(ErrorNumber number);
