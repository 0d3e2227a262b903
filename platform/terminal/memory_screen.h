// A text screen held in memory: the model every real screen renders, and on its own the screen of
// a run without any terminal. It notes which rows changed, so that a renderer looks only at those.
#pragma once

#include <vector>

#include "platform/text_screen.h"

class MemoryScreen : public TextScreen {
public:
    MemoryScreen(int rows = 25, int columns = 80);

    int Rows() const override { return rows_; }
    int Columns() const override { return columns_; }
    void PutCell(int row, int column, Cell cell) override;
    Cell CellAt(int row, int column) const override;
    void ScrollUp(int top, int bottom, std::uint8_t attribute) override;
    void BlankRows(int top, int bottom, std::uint8_t attribute) override;
    void SetCursor(int row, int column) override;
    void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
    void SetCursorShape(CursorShape shape) override { cursorShape_ = shape; }
    void Bell() override {}
    void Flush() override {}

    int CursorRow() const { return cursorRow_; }
    int CursorColumn() const { return cursorColumn_; }
    bool CursorVisible() const { return cursorVisible_; }
    CursorShape Shape() const { return cursorShape_; }

    // The cells of row 1..Rows(), columns 1..Columns() at indexes 0..Columns()-1.
    const Cell* RowCells(int row) const {
        return cells_.data() + static_cast<std::ptrdiff_t>(row - 1) * columns_;
    }
    // Whether a cell of row 1..Rows() changed since the last MarkShown.
    bool RowChanged(int row) const { return changed_[static_cast<std::size_t>(row - 1)] != 0; }
    // What the rows hold now has been shown.
    void MarkShown();

protected:
    bool Inside(int row, int column) const;
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column - 1);
    }
    std::vector<Cell>::iterator RowStart(int row);
    void MarkChanged(int top, int bottom);

private:
    int rows_;
    int columns_;
    std::vector<Cell> cells_;
    std::vector<char> changed_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = true;
    CursorShape cursorShape_ = CursorShape::Original;
};
