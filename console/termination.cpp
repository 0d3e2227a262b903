// The ends of the program and the report line of an error.
#include "console/termination.h"

#include <cstdio>
#include <string_view>

namespace {

// Turns a failure into its two texts and starts two of the program's ends by throwing. CallSiteOf
// packs a source place into two 16-bit numbers, which ErrorReport prints in hexadecimal. ErrorLine
// separately words the line for standard error, and an empty result means there is nothing to add.
constexpr std::string_view kModuleField = "POINTS  ";

// The source file's base name, numbered by a hash that stays the same from build to build.
std::uint16_t FileNumber(std::string_view path) {
    auto slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast keeps a byte above 7Fh from being sign-extended where char is signed, which
        // would change the hash.
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

}  // namespace

CallSite CallSiteOf(const SourceSite& where) {
    return CallSite{FileNumber(where.file), static_cast<std::uint16_t>(where.line)};
}

std::string ErrorReport(ErrorNumber number, CallSite site) {
    // Exactly fits four hex digits, the colon, four more and the terminating zero; the 16-bit
    // fields keep it so.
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

std::string ErrorLine(const Termination& end, std::string_view systemWords, bool lineFeedsOnly) {
    if (end.kind != Termination::Kind::Error) {
        return {};
    }
    std::string line = "tvrnk: ";
    switch (end.error) {
        case ErrorNumber::OutOfMemory:
            return line + "out of memory";
        case ErrorNumber::OutOfStringSpace:
            return line + "out of string space";
        case ErrorNumber::InputPastEndOfFile:
            line += "standard input ended inside an answer";
            if (lineFeedsOnly) {
                line += " (each answer ends with a carriage return)";
            }
            return line;
        default:
            break;
    }
    // Without a file the prefix already built is dropped.
    if (end.file.empty()) {
        return {};
    }
    line += end.file;
    line += ": ";
    line += systemWords.empty() ? ErrorMessage(end.error) : systemWords;
    return line;
}

// Throwing unwinds the stack, so destructors run before the handler.
void EndProgram() { throw Termination{Termination::Kind::Normal, {}, {}}; }

void BreakStop() { throw Termination{Termination::Kind::Break, {}, {}}; }
