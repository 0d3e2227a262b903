// The PC screen on the Windows console: the grid's changed rows written to the console window
// with WriteConsoleOutputW at each present, then the cursor and the bells.
#pragma once

#include <windows.h>

#include "platform/terminal/memory_screen.h"
#include "platform/terminal/screen_presenter.h"

class ConsolePresenter final : public ScreenPresenter {
public:
    // The size of the window and the cursor as the console has them now.
    struct Start {
        int rows = 25;
        int columns = 80;
        int windowTop = 0;  // the buffer row of the window's first row
        int windowLeft = 0;
        int cursorRow = 1;  // 1-based, in the window
        int cursorColumn = 1;
        CONSOLE_CURSOR_INFO cursor{};        // a size of 0 reads as the system's default
        WORD attributes = kPlainAttributes;  // the console's own colours
        bool colour = true;  // false: the console's own colours, a coloured background reversed
    };

    // The cursor sizes, in percent of the cell: the underline of overwrite mode, the lower half
    // of insert mode, and the system's default for a console that reported none.
    static constexpr DWORD kUnderlineSize = 25;
    static constexpr DWORD kHalfBlockSize = 50;
    static constexpr DWORD kDefaultSize = 25;
    // Light grey on black, for a console that reports no colours.
    static constexpr WORD kPlainAttributes = 0x07;

    // How a cell's attribute shows: its colours; without colours, the console's own colours
    // (plain), or those colours swapped, reverse video, where the cell's background is coloured.
    static WORD ConsoleAttribute(std::uint8_t attribute, bool colour, WORD plain);

    // Reads the start state of the console's screen buffer output; a console that reports none
    // is taken as 80 by 25.
    static Start ReadStart(HANDLE output);

    // output: the console's screen buffer; it stays the caller's. The grid presented is of
    // start's size, its cursor at start's cursor.
    ConsolePresenter(HANDLE output, const Start& start);

    // The scrolled rows are marked changed in the grid and written anew with the others.
    void Scrolled(int /*top*/, int /*bottom*/, std::uint8_t /*attribute*/) override {}
    void Bell() override { ++bells_; }
    // The window moved or changed its size: it is found again and painted anew at the next
    // present.
    void DisplayChanged(DisplayChange /*change*/) override { windowChanged_ = true; }

    // Writes the changed rows, the cursor and the bells to the console.
    void Present(const MemoryScreen& grid) override;

private:
    void FindWindow();
    CHAR_INFO ToCharInfo(Cell cell) const;
    void WriteRows(const MemoryScreen& grid, int first, int last);
    void PresentCursor(const MemoryScreen& grid);

    HANDLE output_;
    bool colour_;
    WORD plain_;
    int windowTop_;
    int windowLeft_;
    bool allRows_ = true;  // the window holds nothing of the grid: every row is written
    bool windowChanged_ = false;
    int bells_ = 0;
    DWORD originalSize_;
    // The cursor as last set on the console.
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
    CONSOLE_CURSOR_INFO cursorShown_{};
    bool cursorKnown_ = false;
};
