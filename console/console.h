// The console: its state and the platform it runs on, one instance for the whole run.
#pragma once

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
};

// Takes the console state from the display and the redirection of the standard streams, and
// takes the break key from the system.
void StartConsole(Console& console);

// Puts the screen's hidden cursor where the next output goes.
void SyncCursor(Console& console);
