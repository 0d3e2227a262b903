// The fatal run-time error, thrown as the termination with its number and call site.
#include "console/run_error.h"

#include "console/termination.h"

void RunError(ErrorNumber number, SourceSite where) {
    throw Termination{Termination::Kind::Error, number, CallSiteOf(where)};
}

void FileRunError(ErrorNumber number, const std::string& name, int systemError, SourceSite where) {
    throw Termination{Termination::Kind::Error, number, CallSiteOf(where), name, systemError};
}
