// A text screen held in memory: the model every real screen renders, and on its own the screen of
// a run without any terminal.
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

protected:
    bool Inside(int row, int column) const;
    std::vector<Cell>::iterator RowStart(int row);
    Cell& At(int row, int column) { return cells_[(row - 1) * columns_ + (column - 1)]; }

private:
    int rows_;
    int columns_;
    std::vector<Cell> cells_;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    bool cursorVisible_ = true;
    CursorShape cursorShape_ = CursorShape::Original;
};
