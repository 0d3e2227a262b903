// Error numbers, messages and the report line.
#include "console/run_error.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace {

constexpr std::array<std::pair<int, std::string_view>, 18> kMessages{{
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {25, "Device fault"},
    {52, "Bad file name or number"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

constexpr std::string_view kModuleField = "POINTS  ";

}  // namespace

std::string_view ErrorMessage(int number) {
    for (const auto& [n, message] : kMessages) {
        if (n == number) {
            return message;
        }
    }
    return "Unprintable error";
}

void RunError(ErrorNumber number, SourceSite where) {
    throw Termination{Termination::Kind::Error, static_cast<int>(number), CallSiteOf(where)};
}

std::string ErrorReport(int number, CallSite site) {
    char address[10];
    std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(site.segment),
                  static_cast<unsigned>(site.offset));
    std::string report = "\r\n";
    report += ErrorMessage(number);
    report += " in module ";
    report += kModuleField;
    report += " at address ";
    report += address;
    report += "\r\n";
    return report;
}
