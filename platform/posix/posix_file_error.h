// The errno values the POSIX file system meets, as the causes the file system interface reports.
#pragma once

#include "platform/file_system.h"

// The cause for errno value error; Other for a value without a closer one.
FileError FileErrorFromErrno(int error);

// The refusal that errno value error reports: its cause, and the value itself.
FileResult RefusalFromErrno(int error);
