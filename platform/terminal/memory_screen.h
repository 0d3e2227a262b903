// The PC screen's cell grid in memory, with its cursor: the one grid the console writes into on
// every system. It notes which rows changed since they were last shown, so that what shows the
// grid looks only at those.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/text_screen.h"

class MemoryScreen final {
public:
    MemoryScreen(int rows = 25, int columns = 80);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }

    // Stores one cell; positions outside the grid are ignored. A row changes only where a cell
    // does.
    void PutCell(int row, int column, Cell cell);
    // The cell at row, column; a blank outside the grid.
    Cell CellAt(int row, int column) const;
    // Moves rows top+1..bottom up by one row and fills row bottom with blanks in attribute; the
    // range is clipped to the grid.
    void ScrollUp(int top, int bottom, std::uint8_t attribute);
    // Fills rows top..bottom, clipped to the grid, with blanks in attribute.
    void BlankRows(int top, int bottom, std::uint8_t attribute);

    // The cursor, clamped to the grid.
    void SetCursor(int row, int column);
    void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
    void SetCursorShape(CursorShape shape) { cursorShape_ = shape; }
    int CursorRow() const { return cursorRow_; }
    int CursorColumn() const { return cursorColumn_; }
    bool CursorVisible() const { return cursorVisible_; }
    CursorShape Shape() const { return cursorShape_; }

    // The cells of row 1..Rows(), columns 1..Columns() at indexes 0..Columns()-1.
    const Cell* RowCells(int row) const {
        return cells_.data() + static_cast<std::ptrdiff_t>(row - 1) * columns_;
    }
    // Whether a cell of row 1..Rows() changed since the last MarkShown; every row has at first.
    bool RowChanged(int row) const { return changed_[static_cast<std::size_t>(row - 1)] != 0; }
    // What the rows hold now has been shown.
    void MarkShown();

private:
    bool Inside(int row, int column) const;
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column - 1);
    }
    std::vector<Cell>::iterator RowStart(int row);
    void MarkChanged(int top, int bottom);

    int rows_;
    int columns_;
    std::vector<Cell> cells_;
    std::vector<char> changed_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = true;
    CursorShape cursorShape_ = CursorShape::Original;
};
