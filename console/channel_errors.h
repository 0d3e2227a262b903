// What the file system's refusals mean to the append channel: the run-time error each cause is
// reported as, and the refusals that change what the channel tries next.
#pragma once

#include "console/error_number.h"
#include "platform/file_system.h"

// The channel's step that was refused, where the same cause is reported differently.
enum class ChannelStep { Any, Create };

// The error number that a refusal for cause error is reported as; a cause not listed is a
// "Path/File access error".
ErrorNumber ChannelError(FileError error, ChannelStep step = ChannelStep::Any);

// A refusal of read and write access, after which writing alone is tried.
bool AccessRefused(FileError error);

// The file system keeps no locks (some network file systems), so the file is appended to
// without one rather than refused.
bool LockUnsupported(FileError error);
