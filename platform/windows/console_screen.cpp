// Drawing the grid on the Windows console. The cells go out as UTF-16 with the code page 437
// glyphs, so that the console's own code page does not matter and control codes show as glyphs.
#include "platform/windows/console_screen.h"

#include <algorithm>

#include "platform/terminal/cp437.h"
#include "platform/windows/windows_console.h"

namespace {

constexpr int kMaxSide = 255;  // the console state keeps its sizes in bytes

// The PC's blink bit would make the background bright on the console: dropped.
constexpr WORD kAttributeBits = 0x7F;
// The console's colours, without its grid and underline bits.
constexpr WORD kColourBits = 0xFF;
constexpr int kBackgroundShift = 4;
constexpr WORD kBackgroundBits = 0x70;

// The attribute counts as much as the byte: a blank whose background changed has to be drawn
// again.
bool SameCell(Cell a, Cell b) { return a.byte == b.byte && a.attribute == b.attribute; }

}  // namespace

// The result depends on the background bits alone when colour is off: with plain 07h, attribute
// 0Fh shows as 07h and 4Fh as 70h, whatever foreground the cell asks for.
WORD ConsoleScreen::ConsoleAttribute(std::uint8_t attribute, bool colour, WORD plain) {
    if (colour) {
        return static_cast<WORD>(attribute & kAttributeBits);
    }
    plain &= kColourBits;
    if ((attribute & kBackgroundBits) == 0) {
        return plain;
    }
    // The bits pushed above the low byte by the left shift are masked off: 17h gives 170h | 01h =
    // 171h, then 71h.
    return static_cast<WORD>(((plain << kBackgroundShift) | (plain >> kBackgroundShift)) &
                             kColourBits);
}

CHAR_INFO ConsoleScreen::ToCharInfo(Cell cell) const {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(cell.byte == 0 ? U' ' : Cp437ToUnicode(cell.byte));
    info.Attributes = ConsoleAttribute(cell.attribute, colour_, plain_);
    return info;
}

ConsoleScreen::Start ConsoleScreen::ReadStart(HANDLE output) {
    Start start;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info)) {
        // Both edges belong to the window, so top 0 and bottom 24 are 25 rows. The clamp also
        // bounds the size of both grids made from it, the screen's own and shown_.
        start.rows = std::clamp(info.srWindow.Bottom - info.srWindow.Top + 1, 2, kMaxSide);
        start.columns = std::clamp(info.srWindow.Right - info.srWindow.Left + 1, 1, kMaxSide);
        start.windowTop = info.srWindow.Top;
        start.windowLeft = info.srWindow.Left;
        start.cursorRow = info.dwCursorPosition.Y - info.srWindow.Top + 1;
        start.cursorColumn = info.dwCursorPosition.X - info.srWindow.Left + 1;
        start.attributes = info.wAttributes;
    }
    if (!GetConsoleCursorInfo(output, &start.cursor)) {
        start.cursor = CONSOLE_CURSOR_INFO{kDefaultSize, TRUE};
    }
    return start;
}

ConsoleScreen::ConsoleScreen(HANDLE output, const Start& start)
    : MemoryScreen(start.rows, start.columns),
      output_(output),
      colour_(start.colour),
      plain_(start.attributes),
      windowTop_(start.windowTop),
      windowLeft_(start.windowLeft),
      shown_(start.rows, start.columns),
      originalSize_(start.cursor.dwSize == 0 ? kDefaultSize : start.cursor.dwSize) {
    // Starts the grid's cursor where the console has it, so a Flush before any output leaves it in
    // place.
    SetCursor(start.cursorRow, start.cursorColumn);
    // RestoreConsole puts this cursor back, so it is recorded before FlushCursor can change the
    // size or visibility.
    SaveCursor(output, CONSOLE_CURSOR_INFO{originalSize_, start.cursor.bVisible});
}

// The grid moves at once, the console only at the next Flush, which replays the queued scrolls in
// the order they came.
void ConsoleScreen::ScrollUp(int top, int bottom, std::uint8_t attribute) {
    MemoryScreen::ScrollUp(top, bottom, attribute);
    scrolls_.push_back(Scroll{top, bottom, attribute});
}

void ConsoleScreen::FindWindow() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output_, &info)) {
        windowTop_ = info.srWindow.Top;
        windowLeft_ = info.srWindow.Left;
    }
    windowChanged_ = false;
    // What shown_ records no longer tells what the window holds, so the next Flush skips the
    // scrolls and writes every cell.
    shownKnown_ = false;
    cursorKnown_ = false;
}

// The order matters: the window is found first because all coordinates rest on it, then scrolls
// are replayed, then differences are written. After a scroll of rows 1 to 24 with one new line,
// the replay leaves only row 24 to write, where comparing first would find nearly all rows
// changed.
void ConsoleScreen::Flush() {
    if (windowChanged_) {
        FindWindow();
    }
    for (const Scroll& scroll : scrolls_) {
        if (!shownKnown_) {
            break;  // all of it is written anew
        }
        // Region is both the source and the clip. With a window top of 100, rows 1 to 24 are 100
        // to 123 and move to 99: the first row falls outside the clip and is dropped, and row 123
        // takes the fill.
        SMALL_RECT region{static_cast<SHORT>(windowLeft_),
                          static_cast<SHORT>(windowTop_ + scroll.top - 1),
                          static_cast<SHORT>(windowLeft_ + Columns() - 1),
                          static_cast<SHORT>(windowTop_ + scroll.bottom - 1)};
        COORD destination{region.Left, static_cast<SHORT>(region.Top - 1)};
        CHAR_INFO fill = ToCharInfo(Cell{' ', scroll.attribute});
        ScrollConsoleScreenBufferW(output_, &region, &region, destination, &fill);
        // Keeps the record in step with the console, so that the comparison below sees the rows
        // where they now stand.
        shown_.ScrollUp(scroll.top, scroll.bottom, scroll.attribute);
    }
    scrolls_.clear();
    // Consecutive changed rows go out together, as one rectangle.
    int first = 0;
    // The extra round after the last row closes a run that reaches the bottom; the bound is tested
    // first, so RowChanged is not asked about a row outside the grid.
    for (int row = 1; row <= Rows() + 1; ++row) {
        bool changed = row <= Rows() && RowChanged(row);
        if (changed && first == 0) {
            first = row;
        } else if (!changed && first != 0) {
            WriteRows(first, row - 1);
            first = 0;
        }
    }
    // Not before the loop: RowChanged and WriteRows would then trust the stale record and leave
    // cells undrawn.
    shownKnown_ = true;
    FlushCursor();
    for (; bells_ > 0; --bells_) {
        DWORD written = 0;
        WriteConsoleW(output_, L"\a", 1, &written, nullptr);
    }
}

bool ConsoleScreen::RowChanged(int row) const {
    if (!shownKnown_) {
        return true;
    }
    for (int column = 1; column <= Columns(); ++column) {
        if (!SameCell(CellAt(row, column), shown_.CellAt(row, column))) {
            return true;
        }
    }
    return false;
}

void ConsoleScreen::WriteRows(int first, int last) {
    // The bounds start crossed and close in on the changed cells. Flush passes only changed rows,
    // so at least one cell sets them. Changes in row 3 at columns 10 to 12 and row 4 at column 40
    // give columns 10 to 40 on both rows: 31 by 2, 62 cells.
    int left = Columns();
    int right = 1;
    for (int row = first; row <= last; ++row) {
        for (int column = 1; column <= Columns(); ++column) {
            if (!shownKnown_ || !SameCell(CellAt(row, column), shown_.CellAt(row, column))) {
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
    }
    int width = right - left + 1;
    std::vector<CHAR_INFO> cells;
    cells.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        for (int column = left; column <= right; ++column) {
            Cell cell = CellAt(row, column);
            cells.push_back(ToCharInfo(cell));
            // Unchanged cells inside the rectangle are sent and recorded too, which alters
            // nothing.
            shown_.PutCell(row, column, cell);
        }
    }
    COORD size{static_cast<SHORT>(width), static_cast<SHORT>(last - first + 1)};
    SMALL_RECT region{
        static_cast<SHORT>(windowLeft_ + left - 1), static_cast<SHORT>(windowTop_ + first - 1),
        static_cast<SHORT>(windowLeft_ + right - 1), static_cast<SHORT>(windowTop_ + last - 1)};
    WriteConsoleOutputW(output_, cells.data(), size, COORD{0, 0}, &region);
}

void ConsoleScreen::FlushCursor() {
    // Position and shape are compared separately, so a mere move does not send the shape again.
    if (!cursorKnown_ || cursorRow_ != CursorRow() || cursorColumn_ != CursorColumn()) {
        COORD position{static_cast<SHORT>(windowLeft_ + CursorColumn() - 1),
                       static_cast<SHORT>(windowTop_ + CursorRow() - 1)};
        SetConsoleCursorPosition(output_, position);
        cursorRow_ = CursorRow();
        cursorColumn_ = CursorColumn();
    }
    // Original keeps the size read at the start; only the two editor shapes replace it.
    DWORD size = originalSize_;
    if (Shape() == CursorShape::Underline) {
        size = kUnderlineSize;
    } else if (Shape() == CursorShape::HalfBlock) {
        size = kHalfBlockSize;
    }
    CONSOLE_CURSOR_INFO wanted{size, CursorVisible() ? TRUE : FALSE};
    if (!cursorKnown_ || wanted.dwSize != cursorShown_.dwSize ||
        wanted.bVisible != cursorShown_.bVisible) {
        SetConsoleCursorInfo(output_, &wanted);
        cursorShown_ = wanted;
    }
    cursorKnown_ = true;
}
