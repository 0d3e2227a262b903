// Turns the PC cell grid into the bytes that make a terminal show it. It keeps a shadow of what
// the terminal shows, so that each flush sends only what changed, and looks only at the rows that
// the grid marks changed. Pure: no I/O.
//
// Everything it sends (ESC = 1Bh, CSI = ESC [; no other byte below 20h):
//   CSI r;c H, CSI r H, CSI H, CSI c G, CSI n C, CSI n D  cursor moves (CUP, CHA, CUF, CUB)
//   CR, CR LF...                        to column 1 of this or a lower row, inside the margins
//   CSI 0;fg;bg m, CSI fg m, CSI bg m, CSI fg;bg m, 5, 25  colour and blink (SGR); CSI m at the end
//   CSI 7 m, CSI 27 m                   reverse video, when colours are off
//   CSI 2 J, CSI K                      erase in the current background (ED, EL)
//   CSI J                               at the end, below the run's text in the terminal's own
//                                       colours (ED)
//   CSI n @, CSI n P                    insert, delete characters within a row (ICH, DCH)
//   CSI t;b r, CSI r, LF                scroll margins, kept for the run; a scroll is LF on the
//                                       bottom margin (DECSTBM); CSI r at the end
//   CSI ?25 l, CSI ?25 h                cursor hidden, shown (DECTCEM)
//   CSI 4 SP q, CSI 2 SP q, CSI n SP q  underline, block, the user's own shape (DECSCUSR): the
//                                       style the terminal named at start (1 as 0), else the
//                                       terminal's default
//   CSI 2 SP q, CSI 1 SP q              steady and blinking block for the underline and the
//                                       block, where an underline cursor would not show
//   OSC 12 ; #aaaaaa BEL, OSC 112 BEL   the cursor in the PC's light grey for the run, the
//                                       terminal's own cursor colour at the end
//   CSI ?2 c, CSI ?4 c, CSI ?0 c        the same on the Linux console
//   CSI ?7 l, CSI ?7 h                  autowrap off for the run, on at the end
//   BEL                                 the bell (added by the screen)
//   glyphs: UTF-8 of code page 437, or the bytes of a single-byte codeset; '?' for a glyph the
//           terminal's character set lacks
//
// Under the input cursor (visible, in the underline or block shape), and from there to the end of
// its row (the input field), blanks are written, in a foreground that shows on their background,
// never left to an erase: terminals that draw the cursor in the colour of the cell's text would
// draw it in their own text colour on an erased cell.
//
// The line feeds rely on the terminal's output translation being off (ONLCR turns LF into CR LF):
// a move by line feed always starts with CR, and afterwards only the row is taken as known.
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
        bool linuxConsole = false;    // TERM=linux: its own cursor shape sequences
        bool backgroundErase = true;  // erased cells take the current background colour
        bool colour = true;           // false: no colour, a coloured background in reverse video
        // The cursor in the PC's light grey for the run: a terminal whose own cursor colour is its
        // text colour would draw it black on the PC's black cells.
        bool cursorColour = false;
        // The terminal's style for DECSCUSR 0 is not its default one: the style handed back when
        // it names none.
        int defaultCursorStyle = 0;
        // The terminal draws an underline cursor in its own text colour whatever it is told: the
        // cursor is a steady block in overwrite mode, a blinking one in insert mode.
        bool blockCursors = false;
    };

    explicit CellEncoder(Options options);

    // Starts over as a new encoder with these options, keeping the memory of its shadow: for a
    // user that draws many short runs, one after another.
    void Reset(Options options);

    // The terminal's size; 0 for a size it does not report (then 25 rows, 80 columns). The view of
    // the grid is clipped to this size and follows the cursor down and sideways.
    void Resize(int rows, int columns);

    // What the terminal shows is no longer known: the next Encode clears it and paints all.
    void Forget();

    // The terminal named the user's own cursor style (DECSCUSR's number, 0 to 6): the cursor goes
    // back to it, not to the default style, whenever the program gives the user's shape back. A
    // 1 goes back as 0, which is a blinking block too where 1 is the terminal's own answer for no
    // style set, and the configured shape where the terminal has one.
    void SetOriginalCursorStyle(int style);

    // The model's rows top..bottom have just moved up by one, the last filled with blanks in
    // attribute: appends the bytes that scroll the terminal the same way, when what it shows
    // there is known, so that the next Encode sends only the new row.
    void ScrollUp(int top, int bottom, std::uint8_t attribute, std::string& out);

    // Appends the bytes that make the terminal show model: its changed cells, then the cursor's
    // position, visibility and shape. One encoder draws one grid, marked shown after each Encode:
    // the rows model does not mark changed hold what they held at the last Encode.
    void Encode(const MemoryScreen& model, std::string& out);

    // The bytes that hand the terminal back at the end: scroll margins reset, cursor at the
    // model's cursor, colours reset and the screen below the run's text erased in them, cursor
    // shown, its shape and colour reset if the program changed them, autowrap on. afterEncode: the
    // bytes of the last Encode have all reached the terminal, so what it already has is left out.
    std::string RestoreBytes(const MemoryScreen& model, bool afterEncode = false) const;

    // The view of the last Encode: terminal row r, column c show the model's row r + RowShift(),
    // column c + ColumnShift().
    int RowShift() const { return rowShift_; }
    int ColumnShift() const { return columnShift_; }

private:
    // Four bytes, so that a cell of the shadow moves as one word, not as a copy of three bytes.
    struct alignas(4) Shown {
        Cell cell;
        bool known = false;
        bool erased = false;  // by an erase, an insert or a scroll, not written
    };
    struct RowState;

    Shown& ShownAt(int row, int column) { return shown_[Index(row, column)]; }
    const Shown& ShownAt(int row, int column) const { return shown_[Index(row, column)]; }
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column - 1);
    }
    Cell Look(Cell cell) const;
    bool LooksSame(const Shown& shown, Cell cell) const;
    bool InField(int row, int column) const;
    bool IsCurrent(int row, int column) const;
    void FindField(const MemoryScreen& model);
    bool CanErase(std::uint8_t attribute) const;
    Shown Erased() const;
    void PrepareShadow(const MemoryScreen& model, std::string& out);
    void FollowCursor(const MemoryScreen& model);
    void LoadRow(const MemoryScreen& model, int row);
    void EncodeRow(int row, std::string& out);
    void EncodeCells(int row, std::string& out);
    bool ShiftPays(int row, int first, int& shift) const;
    void ShiftRow(int row, int first, int shift, std::string& out);
    RowState SaveRow(int row) const;
    void RestoreRow(int row, const RowState& saved);
    int EraseTailStart(int row) const;
    void EmitCell(int row, int column, std::string& out);
    void MoveTo(int row, int column, std::string& out);
    bool LineFeedsReach(int row) const;
    bool GapIsCheap(int row, int from, int to) const;
    void SetAttribute(std::uint8_t attribute, std::string& out);
    void SetBackgroundOf(std::uint8_t attribute, std::string& out);
    std::uint8_t BlankLook(std::uint8_t attribute) const;
    void EncodeCursor(const MemoryScreen& model, std::string& out);
    std::string ShapeBytes(CursorShape shape) const;
    void AppendHandBack(const MemoryScreen& model, int row, int column, std::string& out) const;
    void AppendGlyph(std::uint8_t byte, std::string& out) const;
    int ClipRows() const;
    int ClipColumns() const;
    bool EditsReachTheRowEnd() const;

    Options options_;
    int terminalRows_ = 25;
    int terminalColumns_ = 80;
    int rows_ = 0;  // the model's size, taken at the first Encode
    int columns_ = 0;
    std::vector<Shown> shown_;   // by terminal row and column
    std::vector<char> touched_;  // terminal rows whose shadow changed outside an Encode
    std::vector<Cell> row_;      // the model's cells of terminal row loadedRow_, in an Encode
    int loadedRow_ = 0;
    bool allRows_ = true;  // every row is compared at the next Encode
    int rowShift_ = 0;     // the view: terminal row r shows model row r + rowShift_
    int columnShift_ = 0;
    bool allUnknown_ = true;
    bool autowrapOff_ = false;
    int marginTop_ = 0;  // the terminal's scroll margins; 0 when not known
    int marginBottom_ = 0;
    bool marginsChanged_ = false;  // margins other than the whole screen were ever set
    int fieldRow_ = 0;             // the input cursor's cell in an Encode, in the view; 0 for none
    int fieldColumn_ = 0;
    int cursorRow_ = 0;  // where the terminal's cursor stands; 0 when not known
    int cursorColumn_ = 0;
    int attribute_ = -1;  // the terminal's current SGR as a PC attribute; -1 when not known
    int cursorVisible_ = -1;
    bool shapeKnown_ = true;  // at start the terminal has the user's own shape
    CursorShape shape_ = CursorShape::Original;
    bool shapeChanged_ = false;
    int originalStyle_ = 0;             // set from the options
    bool cursorColourSet_ = false;      // since the terminal was last cleared
    bool cursorColourChanged_ = false;  // ever in the run
};
