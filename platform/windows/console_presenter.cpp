// Drawing the grid on the Windows console. The cells go out as UTF-16 with the code page 437
// glyphs, so that the console's own code page does not matter and control codes show as glyphs.
#include "platform/windows/console_presenter.h"

#include <algorithm>
#include <vector>

#include "platform/terminal/cp437.h"
#include "platform/windows/windows_console.h"

namespace {

constexpr int kMaxSide = 255;  // the console state keeps its sizes in bytes

// The PC's blink bit would make the background bright on the console: dropped.
constexpr WORD kAttributeBits = 0x7F;
// The console's colours, without its grid and underline bits.
constexpr WORD kColourBits = 0xFF;
// The foreground lies in the low four bits and the background in the next four, so a shift by four
// carries one into the other's place.
constexpr int kBackgroundShift = 4;
constexpr WORD kBackgroundBits = 0x70;

}  // namespace

// With colour, 9Eh becomes 1Eh: the blink bit goes, the colours stay. Without it only the
// background bits decide: 1Fh on a plain 07h gives 70h, while 87h gives 07h, since blink alone is
// no coloured background.
WORD ConsolePresenter::ConsoleAttribute(std::uint8_t attribute, bool colour, WORD plain) {
    if (colour) {
        return static_cast<WORD>(attribute & kAttributeBits);
    }
    plain &= kColourBits;
    if ((attribute & kBackgroundBits) == 0) {
        return plain;
    }
    // Swaps the halves of plain: 1Eh gives 1E0h | 01h = 1E1h, which the mask cuts to E1h.
    return static_cast<WORD>(((plain << kBackgroundShift) | (plain >> kBackgroundShift)) &
                             kColourBits);
}

CHAR_INFO ConsolePresenter::ToCharInfo(Cell cell) const {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(cell.byte == 0 ? U' ' : Cp437ToUnicode(cell.byte));
    info.Attributes = ConsoleAttribute(cell.attribute, colour_, plain_);
    return info;
}

ConsolePresenter::Start ConsolePresenter::ReadStart(HANDLE output) {
    Start start;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info)) {
        // The window's edges are inclusive, hence the + 1: top 100 and bottom 129 make 30 rows.
        // Two rows are the least, because the grid counts a bottom row outside the output window.
        start.rows = std::clamp(info.srWindow.Bottom - info.srWindow.Top + 1, 2, kMaxSide);
        start.columns = std::clamp(info.srWindow.Right - info.srWindow.Left + 1, 1, kMaxSide);
        start.windowTop = info.srWindow.Top;
        start.windowLeft = info.srWindow.Left;
        // The console counts from 0 in its whole buffer, the grid from 1 in the window: Y 105
        // under a window top of 100 is row 6.
        start.cursorRow = info.dwCursorPosition.Y - info.srWindow.Top + 1;
        start.cursorColumn = info.dwCursorPosition.X - info.srWindow.Left + 1;
        start.attributes = info.wAttributes;
    }
    // Asked separately from the buffer's state, so one query may fail and the other's values still
    // hold.
    if (!GetConsoleCursorInfo(output, &start.cursor)) {
        start.cursor = CONSOLE_CURSOR_INFO{kDefaultSize, TRUE};
    }
    return start;
}

ConsolePresenter::ConsolePresenter(HANDLE output, const Start& start)
    : output_(output),
      colour_(start.colour),
      plain_(start.attributes),
      windowTop_(start.windowTop),
      windowLeft_(start.windowLeft),
      originalSize_(start.cursor.dwSize == 0 ? kDefaultSize : start.cursor.dwSize) {
    // Must come before the first Present changes the cursor. The size saved is the resolved one,
    // since SetConsoleCursorInfo refuses 0.
    SaveCursor(output, CONSOLE_CURSOR_INFO{originalSize_, start.cursor.bVisible});
}

void ConsolePresenter::FindWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info)) {
        windowTop_ = info.srWindow.Top;
        windowLeft_ = info.srWindow.Left;
    }
    // Done even when the query fails: the old position is kept, and everything is still painted
    // anew. The grid's size is not adjusted here.
    windowChanged_ = false;
    allRows_ = true;
    cursorKnown_ = false;
}

void ConsolePresenter::Present(const MemoryScreen& grid) {
    if (windowChanged_) {
        FindWindow();
    }
    // Consecutive changed rows go out together, as one rectangle.
    int first = 0;
    // The loop runs one row past the grid so that a run reaching the last row is closed too. With
    // 25 rows, changed rows 3, 4 and 25 give WriteRows(3, 4) at row 5 and WriteRows(25, 25) at row
    // 26.
    for (int row = 1; row <= grid.Rows() + 1; ++row) {
        bool changed = row <= grid.Rows() && (allRows_ || grid.RowChanged(row));
        if (changed && first == 0) {
            first = row;
        } else if (!changed && first != 0) {
            WriteRows(grid, first, row - 1);
            first = 0;
        }
    }
    // Cleared only after the loop, which needs it for every row.
    allRows_ = false;
    PresentCursor(grid);
    for (; bells_ > 0; --bells_) {
        DWORD written = 0;
        WriteConsoleW(output_, L"\a", 1, &written, nullptr);
    }
}

void ConsolePresenter::WriteRows(const MemoryScreen& grid, int first, int last) {
    int columns = grid.Columns();
    std::vector<CHAR_INFO> cells;
    cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        const Cell* rowCells = grid.RowCells(row);
        for (int column = 0; column < columns; ++column) {
            cells.push_back(ToCharInfo(rowCells[column]));
        }
    }
    COORD size{static_cast<SHORT>(columns), static_cast<SHORT>(last - first + 1)};
    // Buffer coordinates from 0 with inclusive edges: rows 3 to 4 under a window top of 100 are
    // 102 to 103. The call writes the rectangle it used back into region, so this cannot be const.
    SMALL_RECT region{static_cast<SHORT>(windowLeft_), static_cast<SHORT>(windowTop_ + first - 1),
                      static_cast<SHORT>(windowLeft_ + columns - 1),
                      static_cast<SHORT>(windowTop_ + last - 1)};
    WriteConsoleOutputW(output_, cells.data(), size, COORD{0, 0}, &region);
}

void ConsolePresenter::PresentCursor(const MemoryScreen& grid) {
    if (!cursorKnown_ || cursorRow_ != grid.CursorRow() || cursorColumn_ != grid.CursorColumn()) {
        COORD position{static_cast<SHORT>(windowLeft_ + grid.CursorColumn() - 1),
                       static_cast<SHORT>(windowTop_ + grid.CursorRow() - 1)};
        SetConsoleCursorPosition(output_, position);
        cursorRow_ = grid.CursorRow();
        cursorColumn_ = grid.CursorColumn();
    }
    DWORD size = originalSize_;
    if (grid.Shape() == CursorShape::Underline) {
        size = kUnderlineSize;
    } else if (grid.Shape() == CursorShape::HalfBlock) {
        size = kHalfBlockSize;
    }
    CONSOLE_CURSOR_INFO wanted{size, grid.CursorVisible() ? TRUE : FALSE};
    if (!cursorKnown_ || wanted.dwSize != cursorShown_.dwSize ||
        wanted.bVisible != cursorShown_.bVisible) {
        SetConsoleCursorInfo(output_, &wanted);
        cursorShown_ = wanted;
    }
    // Set last because the position and the shape both test it; set between them, a repaint could
    // leave the shape unsent.
    cursorKnown_ = true;
}
