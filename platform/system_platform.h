// The platform of the system the program is built for, chosen by the build: the console's parts
// assembled on it, and what the entry needs before they exist. Each system's layer implements it.
#pragma once

#include <string_view>

#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/std_streams.h"
#include "platform/text_screen.h"

class SystemPlatform {
public:
    // Finds the console, puts it in the run's modes and installs the handling of the ends from
    // outside.
    SystemPlatform();
    // Hands the console back as it was found.
    ~SystemPlatform();
    SystemPlatform(const SystemPlatform&) = delete;
    SystemPlatform& operator=(const SystemPlatform&) = delete;

    TextScreen& Screen();
    Keyboard& Keys();
    StdStreams& Streams();
    FileSystem& Files();
    Process& ThisProcess();

private:
    struct Parts;
    Parts* parts_;
};

// Takes a reserve of memory and makes a failed allocation give it back and throw
// std::bad_alloc; a failure after that ends the process at once with "Out of memory" and status
// 7, the console put back. False, with nothing installed, when not even the reserve can be had.
bool ReserveMemoryForTheEnd();

// Writes bytes to standard output at once, allocating nothing: the report of a failed start.
void WriteStartReport(std::string_view bytes);
