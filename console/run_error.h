// The fatal run-time error. A leaf for the text and number services: it needs no console.
#pragma once

#include "console/error_number.h"
#include "console/source_site.h"

// The fatal run-time error: reported and ended by the termination sequence; does not return.
[[noreturn]] void RunError(ErrorNumber number, SourceSite where = SourceSite::Here());
