// The in-memory cell grid and its changed rows.
#include "platform/terminal/memory_screen.h"

#include <algorithm>

// Holds the grid row after row in one vector, addressed from 1, with a flag per row that writes
// set and MarkShown clears. Flags start at 1, so the first showing covers every row. Range
// operations clip their rows first, because RowStart and MarkChanged check nothing.
MemoryScreen::MemoryScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns)),
      changed_(static_cast<std::size_t>(rows), 1) {}

// Row rows_ + 1 is accepted too and gives cells_.end(), which the range operations use as their
// exclusive end.
std::vector<Cell>::iterator MemoryScreen::RowStart(int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>(row - 1) * columns_;
}

bool MemoryScreen::Inside(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
}

void MemoryScreen::MarkChanged(int top, int bottom) {
    // Rows 2 to 4 set indexes 1 to 3.
    std::fill(changed_.begin() + (top - 1), changed_.begin() + bottom, 1);
}

void MemoryScreen::MarkShown() { std::fill(changed_.begin(), changed_.end(), 0); }

void MemoryScreen::PutCell(int row, int column, Cell cell) {
    if (!Inside(row, column)) {
        return;
    }
    Cell& at = cells_[Index(row, column)];
    if (at != cell) {
        at = cell;
        changed_[static_cast<std::size_t>(row - 1)] = 1;
    }
}

Cell MemoryScreen::CellAt(int row, int column) const {
    if (!Inside(row, column)) {
        return Cell{};
    }
    return cells_[Index(row, column)];
}

void MemoryScreen::ScrollUp(int top, int bottom, std::uint8_t attribute) {
    top = std::max(top, 1);
    bottom = std::min(bottom, rows_);
    if (top > bottom) {
        return;
    }
    auto first = RowStart(top);
    auto last = RowStart(bottom + 1);
    // Source and destination overlap; copying forward is right because the destination starts
    // earlier. With top equal to bottom nothing is copied, only blanked.
    std::copy(first + columns_, last, first);
    std::fill(last - columns_, last, Cell{' ', attribute});
    MarkChanged(top, bottom);
}

void MemoryScreen::BlankRows(int top, int bottom, std::uint8_t attribute) {
    top = std::max(top, 1);
    bottom = std::min(bottom, rows_);
    if (top > bottom) {
        return;
    }
    std::fill(RowStart(top), RowStart(bottom + 1), Cell{' ', attribute});
    MarkChanged(top, bottom);
}

void MemoryScreen::SetCursor(int row, int column) {
    // Moving the cursor flags no row as changed.
    cursorRow_ = std::clamp(row, 1, rows_);
    cursorColumn_ = std::clamp(column, 1, columns_);
}
