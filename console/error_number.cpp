// The messages of the run-time errors.
#include "console/error_number.h"

#include <utility>

namespace {

using E = ErrorNumber;

// Finds the text of a run-time error by searching a table of number and message pairs from the
// top, with one fixed text when no row matches. The views returned refer to string literals, so
// they stay valid for the whole run.
constexpr std::pair<ErrorNumber, std::string_view> kMessages[] = {
    {E::IllegalFunctionCall, "Illegal function call"},
    {E::Overflow, "Overflow"},
    {E::OutOfMemory, "Out of memory"},
    {E::TypeMismatch, "Type mismatch"},
    {E::OutOfStringSpace, "Out of string space"},
    {E::DeviceFault, "Device fault"},
    {E::BadFileNameOrNumber, "Bad file name or number"},
    {E::FileAlreadyOpen, "File already open"},
    {E::DeviceIoError, "Device I/O error"},
    {E::DiskFull, "Disk full"},
    {E::InputPastEndOfFile, "Input past end of file"},
    {E::TooManyFiles, "Too many files"},
    {E::DeviceUnavailable, "Device unavailable"},
    {E::PermissionDenied, "Permission denied"},
    {E::DiskNotReady, "Disk not ready"},
    {E::DiskMediaError, "Disk-media error"},
    {E::PathFileAccessError, "Path/File access error"},
    {E::PathNotFound, "Path not found"},
};

}  // namespace

std::string_view ErrorMessage(ErrorNumber number) {
    for (const auto& [n, message] : kMessages) {
        if (n == number) {
            return message;
        }
    }
    // Reached by a number cast from an unlisted integer, or by an enumerator added without a row
    // above.
    return "Unprintable error";
}
