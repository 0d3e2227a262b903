// The program's platform on a POSIX system. (Stand-in until the terminal layer is built: the
// screen is kept in memory only.)
#pragma once

#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/memory_screen.h"
#include "platform/process.h"
#include "platform/std_streams.h"

class PosixPlatform {
public:
    PosixPlatform();
    ~PosixPlatform();
    PosixPlatform(const PosixPlatform&) = delete;
    PosixPlatform& operator=(const PosixPlatform&) = delete;

    TextScreen& Screen();
    Keyboard& Keys();
    StdStreams& Streams();
    FileSystem& Files();
    Process& ThisProcess();

private:
    struct Parts;
    Parts* parts_;
};
