// The console: its state and the platform it runs on, one instance for the whole run.
#pragma once

#include <functional>
#include <vector>

#include "console/console_state.h"
#include "console/file_channel.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/std_streams.h"
#include "platform/text_screen.h"

struct Console {
    Console(TextScreen& screen, Keyboard& keyboard, StdStreams& streams, FileSystem& files,
            Process& process)
        : screen(screen), keyboard(keyboard), streams(streams), files(files), process(process) {}

    ConsoleState state;
    TextScreen& screen;
    Keyboard& keyboard;
    StdStreams& streams;
    FileSystem& files;
    Process& process;
    ChannelTable channels;

    // Run, in order, by the termination sequence before anything else.
    std::vector<std::function<void(Console&)>> endOfRunHooks;
};

// Takes the console state from the display and the redirection of the standard streams, switches
// the system's break-key handling off and registers the end-of-run hooks.
void StartConsole(Console& console);
