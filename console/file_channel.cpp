// The append file channel. (Stand-in until the append channel is built.)
#include "console/file_channel.h"

#include "console/console.h"
#include "console/screen_output.h"

void PrintToChannel(Console& console, const Text&, Ending ending) {
    if (ending == Ending::LineEnd) {
        console.channels.selected = 0;
    }
}

void RegisterChannelHooks(Console&) {}
