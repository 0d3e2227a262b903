// Starting the console.
#include "console/console.h"

#include "console/screen_output.h"

void StartConsole(Console& console) {
    auto& state = console.state;
    state.rows = static_cast<std::uint8_t>(console.screen.Rows());
    state.columns = static_cast<std::uint8_t>(console.screen.Columns());
    state.windowTop = 1;
    state.windowBottom = static_cast<std::uint8_t>(state.rows - 1);
    state.outputRedirected = !console.streams.OutputIsConsole();
    state.inputRedirected = !console.streams.InputIsConsole();
    console.screen.SetCursorVisible(false);
    console.process.TakeBreakKey();
    RegisterChannelHooks(console);
}
