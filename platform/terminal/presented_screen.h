// The text screen the console writes to, on every system: the grid in memory, handed to the
// system's presenter at each flush and then marked shown, and at once after a display change.
#pragma once

#include "platform/terminal/memory_screen.h"
#include "platform/terminal/screen_presenter.h"
#include "platform/text_screen.h"

class PresentedScreen final : public TextScreen {
public:
    // presenter: shows the grid; it stays the caller's and outlives the screen. Without one, the
    // grid is the screen of a run without any display, and bells, flushes and display changes do
    // nothing.
    explicit PresentedScreen(ScreenPresenter* presenter, int rows = 25, int columns = 80);

    int Rows() const override { return grid_.Rows(); }
    int Columns() const override { return grid_.Columns(); }
    void PutCell(int row, int column, Cell cell) override { grid_.PutCell(row, column, cell); }
    Cell CellAt(int row, int column) const override { return grid_.CellAt(row, column); }
    void ScrollUp(int top, int bottom, std::uint8_t attribute) override;
    void BlankRows(int top, int bottom, std::uint8_t attribute) override {
        grid_.BlankRows(top, bottom, attribute);
    }
    void SetCursor(int row, int column) override { grid_.SetCursor(row, column); }
    void SetCursorVisible(bool visible) override { grid_.SetCursorVisible(visible); }
    void SetCursorShape(CursorShape shape) override { grid_.SetCursorShape(shape); }
    void Bell() override;
    // Presents the grid, then marks its rows shown.
    void Flush() override;
    // Tells the presenter, then flushes.
    void DisplayChanged(DisplayChange change) override;

    // What the console has written, shown or not.
    const MemoryScreen& Grid() const { return grid_; }

private:
    ScreenPresenter* presenter_;
    MemoryScreen grid_;
};
