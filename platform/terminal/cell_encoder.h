// Turns the PC cell grid into the bytes that make a terminal show it. It keeps a shadow of what
// the terminal shows, so that each flush sends only what changed, and looks only at the rows that
// the grid marks changed; the bytes themselves, and what the terminal has besides its cells, are
// the writer's, and the bytes that hand the terminal back at the end the hand-back's. Pure: no
// I/O.
//
// Under the input cursor (visible, in the underline or block shape), and from there to the end of
// its row (the input field), blanks are written, in a foreground that shows on their background,
// never left to an erase: terminals that draw the cursor in the colour of the cell's text would
// draw it in their own text colour on an erased cell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/hand_back.h"
#include "platform/terminal/memory_screen.h"
#include "platform/terminal/terminal_options.h"
#include "platform/terminal/vt_writer.h"

class CellEncoder {
public:
    using Options = TerminalOptions;

    explicit CellEncoder(const Options& options);

    // The terminal's size; 0 for a size it does not report (then 25 rows, 80 columns). The view of
    // the grid is clipped to this size and follows the cursor down and sideways.
    void Resize(int rows, int columns);

    // What the terminal shows is no longer known: the next Encode clears it and paints all.
    void Forget();

    // The terminal named the user's own cursor style (DECSCUSR's number, 0 to 6), for the user's
    // shape in the run and at the end.
    void SetOriginalCursorStyle(int style) { writer_.SetOriginalCursorStyle(style); }

    // The model's rows top..bottom have just moved up by one, the last filled with blanks in
    // attribute: appends the bytes that scroll the terminal the same way, when what it shows
    // there is known, so that the next Encode sends only the new row.
    void ScrollUp(int top, int bottom, std::uint8_t attribute, std::string& out);

    // Appends the bytes that make the terminal show model: its changed cells, then the cursor's
    // position, visibility and shape. One encoder draws one grid, marked shown after each Encode:
    // the rows model does not mark changed hold what they held at the last Encode.
    void Encode(const MemoryScreen& model, std::string& out);

    // The bytes that hand the terminal back at the end, with the cursor at the model's cursor and
    // the screen erased below the text the terminal shows. afterEncode: the bytes of the last
    // Encode have all reached the terminal, so what it already has is left out. Valid until the
    // next call.
    const std::string& RestoreBytes(const MemoryScreen& model, bool afterEncode = false);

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

    Shown& ShownAt(int row, int column) { return shown_[Index(row, column)]; }
    const Shown& ShownAt(int row, int column) const { return shown_[Index(row, column)]; }
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column - 1);
    }
    Cell LoadedCell(int column) const { return row_[static_cast<std::size_t>(column - 1)]; }
    Cell Look(Cell cell) const;
    bool LooksSame(const Shown& shown, Cell cell) const;
    // The input field: the input cursor's cell and the rest of its row.
    bool InField(int row, int column) const {
        return field_ && row == field_->row && column >= field_->column;
    }
    // Whether the terminal shows the model's cell at row, column of the view, as loaded. A cell
    // shown as the model has it is, but an erased one in the field; any other, as LooksCurrent
    // finds.
    bool IsCurrent(int row, int column) const {
        const Shown& shown = ShownAt(row, column);
        if (shown.known && shown.cell == LoadedCell(column)) {
            return !shown.erased || !InField(row, column);
        }
        return LooksCurrent(shown, row, column);
    }
    bool LooksCurrent(const Shown& shown, int row, int column) const;
    void FindField(const MemoryScreen& model);
    bool CanErase(std::uint8_t attribute) const;
    Shown Erased() const;
    void PrepareShadow(const MemoryScreen& model, std::string& out);
    void FollowCursor(const MemoryScreen& model);
    void LoadRow(const MemoryScreen& model, int row);
    void EncodeRow(int row, std::string& out);
    void EncodeCells(int row, int first, std::string& out);
    bool ShiftPays(int row, int first, int& shift) const;
    void ShiftRow(int row, int first, int shift, std::string& out);
    int EraseTailStart(int row) const;
    void EmitCell(int row, int column, std::string& out);
    void MoveTo(int row, int column, std::string& out);
    bool GapIsCheap(int row, int from, int to) const;
    void EncodeCursor(const MemoryScreen& model, std::string& out);
    void NoteText(int row);
    std::optional<Place> FindLastText() const;
    int ClipRows() const;
    int ClipColumns() const;
    bool EditsReachTheRowEnd() const;

    bool colour_;
    bool backgroundErase_;
    VtWriter writer_;
    HandBack handBack_;
    int rows_ = 0;  // the model's size, taken at the first Encode
    int columns_ = 0;
    std::vector<Shown> shown_;   // by terminal row and column
    std::vector<char> touched_;  // terminal rows whose shadow changed outside an Encode
    std::vector<int> textEnd_;   // by terminal row: the last column whose shadow holds text, or 0
    std::optional<Place> lastText_;  // the last of them; nothing before the first Encode
    std::vector<Cell> row_;          // the model's cells of terminal row loadedRow_, in an Encode
    int loadedRow_ = 0;
    bool allRows_ = true;  // every row is compared at the next Encode
    int rowShift_ = 0;     // the view: terminal row r shows model row r + rowShift_
    int columnShift_ = 0;
    bool allUnknown_ = true;
    std::optional<Place> field_;  // the input cursor's cell in an Encode, in the view
    // A row encoded two ways, to keep the shorter: the shadow and the terminal before, and the
    // bytes of each way. Kept, so that a row costs no allocation.
    std::vector<Shown> rowBefore_;
    std::vector<Shown> rowPlain_;
    std::string plain_;
    std::string shifted_;
};
