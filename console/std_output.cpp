// Standard output, redirected or shown on the console screen.
#include "console/std_output.h"

#include <cstdint>
#include <string>

namespace {

// Sends bytes to the redirected stream or interprets them on the screen as a teletype would, where
// carriage return, line feed and bell act and other bytes become cells. Unlike NewLine, a line
// feed here keeps the column and scrolls the whole screen, not just the output window.
void TeletypeLineFeed(Console& console) {
    auto& state = console.state;
    if (state.cursorRow < state.rows) {
        ++state.cursorRow;
    } else {
        console.screen.ScrollUp(1, state.rows, state.attribute);
    }
}

void TeletypeByte(Console& console, std::uint8_t byte) {
    auto& state = console.state;
    switch (byte) {
        case '\r':
            state.cursorColumn = 1;
            return;
        case '\n':
            TeletypeLineFeed(console);
            return;
        case '\a':
            console.screen.Bell();
            return;
        default:
            break;
    }
    // A full row wraps only when another cell is to be written, so a CR LF right after it adds no
    // empty row.
    if (state.cursorColumn > state.columns) {
        state.cursorColumn = 1;
        TeletypeLineFeed(console);
    }
    console.screen.PutCell(state.cursorRow, state.cursorColumn, Cell{byte, state.attribute});
    ++state.cursorColumn;
}

}  // namespace

void WriteStandardOutput(Console& console, std::string_view bytes) {
    if (console.state.outputRedirected) {
        console.streams.WriteOutput(bytes);
        return;
    }
    for (char c : bytes) {
        TeletypeByte(console, static_cast<std::uint8_t>(c));
    }
    SyncCursor(console);
}

// The column is a byte: past 255 it wraps.
void WriteRedirected(Console& console, std::string_view bytes) {
    auto& state = console.state;
    console.streams.WriteOutput(bytes);
    // Every byte counts as one column: 250 plus 10 bytes gives 260, stored as 4.
    state.redirectedColumn = static_cast<std::uint8_t>(state.redirectedColumn + bytes.size());
}

void EndRedirectedLine(Console& console, std::string_view bytes) {
    std::string line(bytes);
    line += "\r\n";
    console.streams.WriteOutput(line);
    console.state.redirectedColumn = 1;
}
