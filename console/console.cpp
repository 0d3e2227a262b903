// Starting the console, and the screen's cursor kept where the output goes.
#include "console/console.h"

// Fills the shared state from the display and the standard streams, which the cursor placement
// below then relies on for its width.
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
}

void SyncCursor(Console& console) {
    const auto& state = console.state;
    // With 80 columns, a filled but unwrapped line leaves cursorColumn at 81, so the cursor is
    // held at 80.
    int column = state.cursorColumn > state.columns ? state.columns : state.cursorColumn;
    console.screen.SetCursor(state.cursorRow, column);
}
