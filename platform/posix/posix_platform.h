// The program's platform on a POSIX system: the controlling terminal as the PC screen and
// keyboard (or a grid in memory when there is none), the standard streams, the files and the
// process.
#pragma once

#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/std_streams.h"
#include "platform/text_screen.h"

class PosixPlatform {
public:
    // Finds the console, puts the terminal in the run's modes and installs the signal handling.
    PosixPlatform();
    // Hands the terminal back: cursor shown, colours and autowrap reset, modes as at start.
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
