// The three ends of the program: the value each throws, and the report line of an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/error_number.h"
#include "console/source_site.h"

// Where in the program's own code a failing service was called: segment:offset, shown as
// XXXX:XXXX. The segment numbers the source file, the offset is the line.
struct CallSite {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

CallSite CallSiteOf(const SourceSite& where);

// Thrown by the three ends and caught once, at the program's entry. It does not derive from
// std::exception, so that no generic handler can swallow it.
struct Termination {
    enum class Kind : std::uint8_t { Normal, Error, Break };
    Kind kind = Kind::Normal;
    ErrorNumber error{};  // the error of Kind::Error
    CallSite site{};
    std::string file{};   // the file whose operation failed, by the name it was opened with
    int systemError = 0;  // the system's own code for that failure, when it gave one
};

// The report line of an error, with its leading and trailing CR LF.
std::string ErrorReport(ErrorNumber number, CallSite site);

// The line on standard error that names what went wrong, "tvrnk: ..." without a line end: the
// file and the system's words (systemWords; the error's message where the system gave none) for
// a file's error, the input's end for "Input past end of file", with the hint that answers end
// with a carriage return when the input held line feeds only; the memory for the two memory
// errors. Empty for the other ends and errors, which standard output reports well enough.
std::string ErrorLine(const Termination& end, std::string_view systemWords, bool lineFeedsOnly);

// The normal end, with exit status 0.
[[noreturn]] void EndProgram();

// The break during line input; the line editor has put the cursor after the typed text.
[[noreturn]] void BreakStop();
