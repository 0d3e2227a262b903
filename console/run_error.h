// The fatal run-time error. A leaf for the text and number services: it needs no console.
#pragma once

#include <string>

#include "console/error_number.h"
#include "console/source_site.h"

// The fatal run-time error: reported and ended by the termination sequence; does not return.
[[noreturn]] void RunError(ErrorNumber number, SourceSite where = SourceSite::Here());

// The same for a failed operation on the file name, with the system's own code for the failure
// (0 when it gave none), which standard error names.
[[noreturn]] void FileRunError(ErrorNumber number, const std::string& name, int systemError,
                               SourceSite where = SourceSite::Here());
