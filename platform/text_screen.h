// The PC text screen as the console sees it: a grid of character cells, each a code page 437
// byte and an attribute byte, with a cursor. Rows and columns are 1-based.
#pragma once

#include <cstdint>

enum class CursorShape : std::uint8_t {
    Original,   // the shape the terminal had when the program started
    Underline,  // overwrite mode of the line editor
    HalfBlock,  // insert mode of the line editor: the lower half of the cell
};

// What happened to the display the screen is shown on.
enum class DisplayChange : std::uint8_t {
    Resized,    // its window changed size: what it shows may have moved or gone
    Continued,  // the run went on after a stop: the display may have been drawn over and reset
};

struct Cell {
    std::uint8_t byte = ' ';
    std::uint8_t attribute = 0x07;

    friend bool operator==(const Cell&, const Cell&) = default;
};

class TextScreen {
public:
    virtual ~TextScreen() = default;

    // The size of the screen; Rows() includes the bottom row outside the output window.
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;

    // Stores one cell; positions outside the screen are ignored.
    virtual void PutCell(int row, int column, Cell cell) = 0;
    virtual Cell CellAt(int row, int column) const = 0;

    // Moves rows top+1..bottom up by one row and fills row bottom with blanks in attribute.
    virtual void ScrollUp(int top, int bottom, std::uint8_t attribute) = 0;

    // Fills rows top..bottom with blanks in attribute.
    virtual void BlankRows(int top, int bottom, std::uint8_t attribute) = 0;

    virtual void SetCursor(int row, int column) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void SetCursorShape(CursorShape shape) = 0;

    // Sounds the bell of the display.
    virtual void Bell() = 0;

    // Makes everything stored so far visible; called before every wait for a key and at the end.
    virtual void Flush() = 0;

    // The display changed: the whole screen is shown on it anew at once, with everything stored
    // so far. The wait that sees the change tells it (the keyboard's, or the one for redirected
    // input); a change met in the background is told once the run is in the foreground again.
    virtual void DisplayChanged(DisplayChange change) = 0;
};
