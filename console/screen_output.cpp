// Screen output into the cell grid, and its redirected form on standard output.
#include "console/screen_output.h"

#include "console/run_error.h"
#include "console/std_output.h"

namespace {

// Puts text out with its line and zone layout, and keeps the colour attribute and the soft key
// row. PrintText picks one of three routes: the selected channel, redirected output, or the cell
// grid. On the grid, bytes pass through PutByte and NewLine, which move the cursor in the console
// state but do not call SyncCursor, so a caller does that once after its last byte.
constexpr int kSoftKeyFieldWidth = 8;
constexpr std::uint8_t kSoftKeyNumberAttribute = 0x07;
constexpr std::uint8_t kSoftKeyLabelAttribute = 0x70;

int LineWidth(const Console& console) { return console.state.columns; }

// A text fits on the line when it is shorter than 256 bytes and ends by column W.
bool Fits(int col0, std::size_t length, int width) {
    return length < 256 && col0 + static_cast<int>(length) <= width;
}

// Blanks to the next 14-column print zone, or 0 when the zone left on the line is too short.
int ZoneBlanks(int col0, int width) {
    int n = BlanksToNextZone(col0);
    // With width 80, column 50 gives 6 blanks, as 24 columns remain from 56; column 60 gives 0, as
    // only 10 remain from 70.
    return width - (col0 + n) >= kZoneWidth ? n : 0;
}

void PrintOnScreen(Console& console, const Text& text, Ending ending) {
    int col0 = console.state.cursorColumn - 1;
    // At column 0 a new line would gain nothing, so a text longer than the row starts there and
    // PutByte wraps it.
    if (!Fits(col0, text.size(), LineWidth(console)) && col0 != 0) {
        NewLine(console);
    }
    for (char c : text) {
        PutByte(console, static_cast<std::uint8_t>(c));
    }
    if (ending == Ending::LineEnd) {
        NewLine(console);
    } else if (ending == Ending::NextZone) {
        // Read again because the text has moved the cursor and may have wrapped.
        col0 = console.state.cursorColumn - 1;
        int blanks = ZoneBlanks(col0, LineWidth(console));
        for (int i = 0; i < blanks; ++i) {
            PutByte(console, ' ');
        }
        if (blanks == 0 && col0 != 0) {
            NewLine(console);
        }
    }
    SyncCursor(console);
}

void PrintRedirected(Console& console, const Text& text, Ending ending) {
    auto& state = console.state;
    // The cast keeps the column within 0 to 255.
    int col0 = static_cast<std::uint8_t>(state.redirectedColumn - 1);
    if (!Fits(col0, text.size(), LineWidth(console)) && col0 != 0) {
        EndRedirectedLine(console);
    }
    WriteRedirected(console, text);
    if (ending == Ending::LineEnd) {
        EndRedirectedLine(console);
    } else if (ending == Ending::NextZone) {
        col0 = static_cast<std::uint8_t>(state.redirectedColumn - 1);
        int blanks = ZoneBlanks(col0, LineWidth(console));
        if (blanks > 0) {
            WriteRedirected(console, Text(static_cast<std::size_t>(blanks), ' '));
        } else if (col0 != 0) {
            EndRedirectedLine(console);
        }
    }
}

}  // namespace

void ClearScreen(Console& console) {
    auto& state = console.state;
    console.screen.BlankRows(state.windowTop, state.windowBottom, state.attribute);
    DrawSoftKeyLine(console);
    state.cursorRow = 1;
    state.cursorColumn = 1;
    SyncCursor(console);
}

void SetColor(Console& console, int foreground) {
    if (foreground < 0 || foreground > 31) {
        // RunError does not return, so a rejected colour leaves the state as it was.
        RunError(ErrorNumber::IllegalFunctionCall);
    }
    auto& state = console.state;
    state.foreground = static_cast<std::uint8_t>(foreground);
    // Foreground 20 on background 1 gives 0x80 + 0x10 + 4 = 0x94: foregrounds from 16 up set the
    // top bit and keep their low four bits.
    state.attribute = static_cast<std::uint8_t>(
        (state.foreground >= 16 ? 0x80 : 0) + (state.background % 8) * 16 + state.foreground % 16);
}

void PrintText(Console& console, const Text& text, Ending ending, SourceSite where) {
    if (console.channels.selected != 0) {
        PrintToChannel(console.channels, console.files, text, ending, where);
    } else if (console.state.outputRedirected) {
        PrintRedirected(console, text, ending);
    } else {
        PrintOnScreen(console, text, ending);
    }
}

void ToggleSoftKeyLine(Console& console) {
    // The flag changes first because DrawSoftKeyLine reads it to choose between drawing and
    // blanking the row.
    console.state.softKeyLineShown = !console.state.softKeyLineShown;
    DrawSoftKeyLine(console);
}

void DrawSoftKeyLine(Console& console) {
    const auto& state = console.state;
    if (!state.softKeyLineShown) {
        console.screen.BlankRows(state.rows, state.rows, state.attribute);
        return;
    }
    // Whole fields only: 80 columns give 10 keys, 40 give 5.
    int keys = state.columns / kSoftKeyFieldWidth;
    for (int key = 1; key <= keys; ++key) {
        int column = (key - 1) * kSoftKeyFieldWidth + 1;
        Text number = std::to_string(key);
        for (std::size_t i = 0; i < kSoftKeyFieldWidth; ++i) {
            Cell cell{' ', kSoftKeyLabelAttribute};
            if (i < number.size()) {
                cell = {static_cast<std::uint8_t>(number[i]), kSoftKeyNumberAttribute};
            } else if (i == kSoftKeyFieldWidth - 1) {
                cell.attribute = kSoftKeyNumberAttribute;
            }
            console.screen.PutCell(state.rows, column + static_cast<int>(i), cell);
        }
    }
}

void PutByte(Console& console, std::uint8_t byte) {
    auto& state = console.state;
    // The wrap waits for the next byte: after the last column is filled the cursor stands at
    // columns + 1, so a text that exactly fills the row and then ends its line advances one row,
    // not two.
    if (state.cursorColumn > state.columns) {
        NewLine(console);
    }
    console.screen.PutCell(state.cursorRow, state.cursorColumn, Cell{byte, state.attribute});
    ++state.cursorColumn;
}

void NewLine(Console& console) {
    auto& state = console.state;
    state.cursorColumn = 1;
    // On the window's last row the cursor row stays and the contents scroll up instead.
    if (state.cursorRow < state.windowBottom) {
        ++state.cursorRow;
    } else {
        console.screen.ScrollUp(state.windowTop, state.windowBottom, state.attribute);
    }
}

// Sent through PutByte, the bell byte would be stored as a character cell.
void Bell(Console& console) { WriteStandardOutput(console, "\a"); }
