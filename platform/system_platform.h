// The platform of the system the program is built for, chosen by the build: the console's parts
// assembled on it, and what the entry needs before they exist. Each system's layer assembles the
// parts and ends the process at once.
#pragma once

#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/std_streams.h"
#include "platform/text_screen.h"

// The console's parts as a system's layer assembles them: the screen and the keyboard it makes,
// and its standard streams, file system and process, which the layer's own parts own. Its
// destructor hands the console back as it was found.
struct PlatformParts {
    PlatformParts(StdStreams& streams, FileSystem& files, Process& process)
        : streams(streams), files(files), process(process) {}
    virtual ~PlatformParts() = default;
    PlatformParts(const PlatformParts&) = delete;
    PlatformParts& operator=(const PlatformParts&) = delete;

    std::unique_ptr<TextScreen> screen;
    std::unique_ptr<Keyboard> keyboard;
    StdStreams& streams;
    FileSystem& files;
    Process& process;
};

// Finds the console, puts it in the run's modes and installs the handling of the interruptions
// from outside: the parts of the system built for.
std::unique_ptr<PlatformParts> AssemblePlatform();

class SystemPlatform {
public:
    // The parts assembled; they hand the console back as it was found when the platform goes.
    SystemPlatform() : parts_(AssemblePlatform()) {}

    TextScreen& Screen() { return *parts_->screen; }
    Keyboard& Keys() { return *parts_->keyboard; }
    StdStreams& Streams() { return parts_->streams; }
    FileSystem& Files() { return parts_->files; }
    Process& ThisProcess() { return parts_->process; }

private:
    std::unique_ptr<PlatformParts> parts_;
};

// Puts the console back as far as the run changed it, writes report to standard output at once
// and ends the process with status, allocating nothing: the system's end when memory has run out.
[[noreturn]] void EndAtOnce(std::string_view report, int status);

// Writes bytes to standard output at once, allocating nothing: the report of a failed start.
void WriteStartReport(std::string_view bytes);

// Writes the ASCII line and a line end to standard error, allocating nothing: what standard
// error says of a run that ran out of memory.
void WriteStartErrorLine(std::string_view line);
