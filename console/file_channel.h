// The append file channel. (Filled in with the append channel.)
#pragma once

#include "console/text.h"

struct Console;
enum class Ending;

struct ChannelTable {
    int selected = 0;  // the channel that PrintText writes to; 0 for the screen
};

// Writes one text item to the selected channel; a LineEnd item returns output to the screen.
void PrintToChannel(Console& console, const Text& text, Ending ending);

// Registers the closing of every open channel with the termination sequence.
void RegisterChannelHooks(Console& console);
