// Turns the PC cell grid into the bytes that make a terminal show it. It keeps a shadow of what
// the terminal shows, so that each flush sends only what changed. Pure: no I/O.
//
// Everything it sends (ESC = 1Bh, CSI = ESC [; nothing else, and no other byte below 20h):
//   CSI r;c H, CSI r H, CSI H, CSI c G, CSI n C, CSI n D  cursor moves (CUP, CHA, CUF, CUB)
//   CSI 0;fg;bg m, CSI 0;fg;bg;5 m      colour and blink (SGR); CSI 0 m at the end
//   CSI 2 J, CSI K                      erase in the current background (ED, EL)
//   CSI t;b r, CSI b;1 H, ESC D, CSI r  rows t..b up by one (DECSTBM, IND)
//   CSI ?25 l, CSI ?25 h                cursor hidden, shown (DECTCEM)
//   CSI 4 SP q, CSI 2 SP q, CSI 0 SP q  underline, block, the user's own shape (DECSCUSR)
//   CSI ?2 c, CSI ?4 c, CSI ?0 c        the same on the Linux console
//   CSI ?7 l, CSI ?7 h                  autowrap off for the run, on at the end
//   BEL                                 the bell (added by the screen)
//   glyphs: UTF-8 of code page 437, or the bytes of a single-byte codeset; '?' for a glyph the
//           terminal's character set lacks
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/memory_screen.h"
#include "platform/terminal/terminal_charset.h"

class CellEncoder {
public:
    struct Options {
        TerminalCharset charset = TerminalCharset::Utf8();  // how the terminal shows glyphs
        bool linuxConsole = false;  // TERM=linux: its own cursor shape sequences
    };

    explicit CellEncoder(Options options);

    // The terminal's size; 0 for a size it does not report (then 25 rows, 80 columns). The grid
    // is drawn from the top-left corner, clipped to this size.
    void Resize(int rows, int columns);

    // What the terminal shows is no longer known: the next Encode clears it and paints all.
    void Forget();

    // The model's rows top..bottom have just moved up by one, the last filled with blanks in
    // attribute: appends the bytes that scroll the terminal the same way, when what it shows
    // there is known, so that the next Encode sends only the new row.
    void ScrollUp(int top, int bottom, std::uint8_t attribute, std::string& out);

    // Appends the bytes that make the terminal show model: its changed cells, then the cursor's
    // position, visibility and shape.
    void Encode(const MemoryScreen& model, std::string& out);

    // The bytes that hand the terminal back at the end: cursor at the model's cursor, colours
    // reset, cursor shown, its shape reset if the program changed it, autowrap on.
    std::string RestoreBytes(const MemoryScreen& model) const;

private:
    struct Shown {
        Cell cell;
        bool known = false;
    };

    Shown& ShownAt(int row, int column) { return shown_[(row - 1) * columns_ + (column - 1)]; }
    bool LooksSame(const Shown& shown, Cell cell) const;
    void PrepareShadow(const MemoryScreen& model, std::string& out);
    void EncodeRow(const MemoryScreen& model, int row, std::string& out);
    int EraseTailStart(const MemoryScreen& model, int row);
    void EmitCell(const MemoryScreen& model, int row, int column, std::string& out);
    void MoveTo(const MemoryScreen& model, int row, int column, std::string& out);
    bool GapIsCheap(const MemoryScreen& model, int row, int from, int to) const;
    void SetAttribute(std::uint8_t attribute, std::string& out);
    void SetBackgroundOf(std::uint8_t attribute, std::string& out);
    void EncodeCursor(const MemoryScreen& model, std::string& out);
    std::string ShapeBytes(CursorShape shape) const;
    void AppendGlyph(std::uint8_t byte, std::string& out) const;
    int ClipRows() const;
    int ClipColumns() const;

    Options options_;
    int terminalRows_ = 25;
    int terminalColumns_ = 80;
    int rows_ = 0;  // the model's size, taken at the first Encode
    int columns_ = 0;
    std::vector<Shown> shown_;
    bool allUnknown_ = true;
    bool autowrapOff_ = false;
    int cursorRow_ = 0;  // where the terminal's cursor stands; 0 when not known
    int cursorColumn_ = 0;
    int attribute_ = -1;  // the terminal's current SGR as a PC attribute; -1 when not known
    int cursorVisible_ = -1;
    bool shapeKnown_ = true;  // at start the terminal has the user's own shape
    CursorShape shape_ = CursorShape::Original;
    bool shapeChanged_ = false;
};
