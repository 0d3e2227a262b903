// The cell encoder: the diff between the grid and its shadow as terminal bytes.
#include "platform/terminal/cell_encoder.h"

#include <algorithm>

namespace {

// Up to this many unchanged cells between two changes are written again rather than skipped:
// a cursor move costs 3 or 4 bytes.
constexpr int kJoinGap = 3;

// Blanking the end of a row with EL pays from this many changed cells on.
constexpr int kEraseMinCells = 4;

// Inserting or deleting characters is tried for a shift of up to this many cells (a group of keys
// typed ahead), and only where at least this many shown non-blank cells would move with it.
constexpr int kMaxShift = 16;
constexpr int kShiftMinCells = 4;

constexpr std::uint8_t kPlain = 0x07;
constexpr std::uint8_t kReverse = 0x70;
constexpr std::uint8_t kBlink = 0x80;

int Background(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

bool IsBlank(Cell cell) { return cell.byte == ' '; }

// Whether a cursor drawn in the text colour shows on a blank in attribute: the foreground is not
// the background (a bright one never is).
bool ShowsCursor(std::uint8_t attribute) { return (attribute & 0x0F) != Background(attribute); }

}  // namespace

CellEncoder::CellEncoder(const Options& options)
    : colour_(options.colour),
      backgroundErase_(options.backgroundErase),
      writer_(options),
      handBack_(options.colour) {}

void CellEncoder::Resize(int rows, int columns) {
    writer_.Resize(rows, columns);
    allRows_ = true;
}

void CellEncoder::Forget() {
    allUnknown_ = true;
    writer_.Forget();
}

int CellEncoder::ClipRows() const { return std::min(rows_ - rowShift_, writer_.Rows()); }
int CellEncoder::ClipColumns() const {
    return std::min(columns_ - columnShift_, writer_.Columns());
}

// Inserting and deleting characters move everything up to the terminal's right edge: only where
// that edge is the view's, nothing outside the view moves into it.
bool CellEncoder::EditsReachTheRowEnd() const { return ClipColumns() == writer_.Columns(); }

// Without colours, a cell shows only whether its background is coloured, as reverse video.
Cell CellEncoder::Look(Cell cell) const {
    if (!colour_) {
        cell.attribute = static_cast<std::uint8_t>(
            (Background(cell.attribute) != 0 ? kReverse : kPlain) | (cell.attribute & kBlink));
    }
    return cell;
}

// A cell that looks the same is current, but in the field, where a blank must have been written,
// in a foreground that shows on its background.
bool CellEncoder::LooksCurrent(const Shown& shown, int row, int column) const {
    Cell cell = LoadedCell(column);
    if (!shown.known || shown.cell.byte != cell.byte) {
        return false;
    }
    if (!IsBlank(cell)) {
        return shown.cell.attribute == cell.attribute;
    }
    // A blank shows only its background.
    if (Background(shown.cell.attribute) != Background(cell.attribute)) {
        return false;
    }
    return !InField(row, column) || (!shown.erased && (ShowsCursor(shown.cell.attribute) ||
                                                       shown.cell.attribute == cell.attribute));
}

bool CellEncoder::LooksSame(const Shown& shown, Cell cell) const {
    if (!shown.known || shown.cell.byte != cell.byte) {
        return false;
    }
    // A blank shows only its background.
    return shown.cell.attribute == cell.attribute ||
           (IsBlank(cell) && Background(shown.cell.attribute) == Background(cell.attribute));
}

// An erase shows blanks in attribute's background only where the terminal fills with the current
// background; without colours, an erased cell is never in reverse video.
bool CellEncoder::CanErase(std::uint8_t attribute) const {
    return colour_ ? backgroundErase_ : Background(attribute) == 0;
}

// What an erased, inserted-at-the-end or scrolled-in cell shows, in the current SGR.
CellEncoder::Shown CellEncoder::Erased() const {
    std::optional<std::uint8_t> attribute = writer_.Attribute();
    if (!attribute || !CanErase(*attribute)) {
        return Shown{};
    }
    return Shown{Cell{' ', *attribute}, true, true};
}

void CellEncoder::ScrollUp(int top, int bottom, std::uint8_t attribute, std::string& out) {
    if (allUnknown_ || shown_.empty()) {
        return;
    }
    top = std::max(top - rowShift_, 1);
    bottom = std::min(bottom - rowShift_, ClipRows());
    if (bottom - top < 1) {
        return;
    }
    int columns = ClipColumns();
    for (int row = top; row <= bottom; ++row) {
        for (int column = 1; column <= columns; ++column) {
            if (!ShownAt(row, column).known) {
                return;  // the next Encode paints these rows anyway
            }
        }
    }
    writer_.SetBackgroundOf(Look(Cell{' ', attribute}).attribute, out);
    writer_.ScrollUp(top, bottom, out);
    for (int row = top; row < bottom; ++row) {
        std::copy_n(&ShownAt(row + 1, 1), columns, &ShownAt(row, 1));
    }
    std::fill_n(&ShownAt(bottom, 1), columns, Erased());
    std::copy(textEnd_.begin() + top, textEnd_.begin() + bottom, textEnd_.begin() + (top - 1));
    textEnd_[static_cast<std::size_t>(bottom - 1)] = 0;
    std::fill(touched_.begin() + (top - 1), touched_.begin() + bottom, 1);
    lastText_ = FindLastText();
}

void CellEncoder::Encode(const MemoryScreen& model, std::string& out) {
    PrepareShadow(model, out);
    FindField(model);
    if (!model.CursorVisible()) {
        writer_.HideCursor(out);  // before drawing, so the cursor does not run along the changes
    }
    loadedRow_ = 0;
    int rows = ClipRows();
    for (int row = 1; row <= rows; ++row) {
        if (allRows_ || touched_[static_cast<std::size_t>(row - 1)] != 0 ||
            model.RowChanged(row + rowShift_) || (field_ && row == field_->row)) {
            LoadRow(model, row);
            EncodeRow(row, out);
            NoteText(row);
        }
    }
    std::fill(touched_.begin(), touched_.end(), 0);
    allRows_ = false;
    lastText_ = FindLastText();
    EncodeCursor(model, out);
    loadedRow_ = 0;
}

// The input cursor is the visible one in the program's own shapes, while an answer is typed.
// Only with colours: without them every cell, erased or written, takes the terminal's own.
void CellEncoder::FindField(const MemoryScreen& model) {
    field_.reset();
    if (colour_ && model.CursorVisible() && model.Shape() != CursorShape::Original) {
        field_ = Place{std::clamp(model.CursorRow() - rowShift_, 1, ClipRows()),
                       std::clamp(model.CursorColumn() - columnShift_, 1, ClipColumns())};
    }
}

void CellEncoder::PrepareShadow(const MemoryScreen& model, std::string& out) {
    if (model.Rows() != rows_ || model.Columns() != columns_) {
        rows_ = model.Rows();
        columns_ = model.Columns();
        auto cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_);
        shown_.assign(cells, Shown{});
        touched_.assign(static_cast<std::size_t>(rows_), 0);
        textEnd_.assign(static_cast<std::size_t>(rows_), 0);
        row_.assign(static_cast<std::size_t>(columns_), Cell{});
        rowBefore_.reserve(static_cast<std::size_t>(columns_));
        rowPlain_.reserve(static_cast<std::size_t>(columns_));
        allUnknown_ = true;
    }
    FollowCursor(model);
    writer_.SetRunModes(out);
    if (!allUnknown_) {
        return;
    }
    // Clearing costs a few bytes and leaves only the non-blank cells to paint; a terminal that
    // erases in its own background gets every cell written.
    Cell corner = Look(model.CellAt(ClipRows() + rowShift_, ClipColumns() + columnShift_));
    if (colour_ && backgroundErase_) {
        writer_.SetAttribute(corner.attribute, out);
    } else if (!colour_) {
        writer_.SetAttribute(kPlain, out);
    }
    writer_.ClearScreen(out);
    std::fill(shown_.begin(), shown_.end(), Erased());
    std::fill(textEnd_.begin(), textEnd_.end(), 0);
    allUnknown_ = false;
    allRows_ = true;
}

// The view follows the cursor: down once it stands below the terminal's last row, and sideways
// once it leaves a narrow window, to where it stands in the middle of the window (short of the
// screen's right edge), back to the left edge as soon as it fits there again.
void CellEncoder::FollowCursor(const MemoryScreen& model) {
    int rowShift = 0;
    if (writer_.Rows() < rows_ && model.CursorRow() > writer_.Rows()) {
        rowShift = model.CursorRow() - writer_.Rows();
    }
    int columnShift = 0;
    int width = writer_.Columns();
    int column = model.CursorColumn();
    if (width < columns_ && column > width) {
        columnShift = std::min(columnShift_, columns_ - width);
        if (column <= columnShift || column > columnShift + width) {
            columnShift = std::clamp(column - width / 2, 0, columns_ - width);
        }
    }
    if (rowShift != rowShift_ || columnShift != columnShift_) {
        rowShift_ = rowShift;
        columnShift_ = columnShift;
        allRows_ = true;
    }
}

void CellEncoder::LoadRow(const MemoryScreen& model, int row) {
    loadedRow_ = row;
    const Cell* cells = model.RowCells(row + rowShift_) + columnShift_;
    int columns = ClipColumns();
    if (colour_) {
        std::copy_n(cells, columns, row_.begin());
        return;
    }
    for (int column = 0; column < columns; ++column) {
        row_[static_cast<std::size_t>(column)] = Look(cells[column]);
    }
}

// The loaded row is what the terminal shows on row once it is encoded: where its text ends.
void CellEncoder::NoteText(int row) {
    int end = ClipColumns();
    while (end >= 1 && IsBlank(LoadedCell(end))) {
        --end;
    }
    textEnd_[static_cast<std::size_t>(row - 1)] = end;
}

std::optional<Place> CellEncoder::FindLastText() const {
    for (int row = ClipRows(); row >= 1; --row) {
        if (int end = textEnd_[static_cast<std::size_t>(row - 1)]; end > 0) {
            return Place{row, end};
        }
    }
    return Place{0, 0};
}

// The row's changes, or, where the row's shown text has only moved sideways, the insert or delete
// that moves it and the changes left, whichever is shorter.
void CellEncoder::EncodeRow(int row, std::string& out) {
    int columns = ClipColumns();
    int first = 1;
    while (first <= columns && IsCurrent(row, first)) {
        ++first;
    }
    if (first > columns) {
        return;
    }
    int shift = 0;
    if (!EditsReachTheRowEnd() || !ShiftPays(row, first, shift)) {
        EncodeCells(row, first, out);
        return;
    }
    Shown* cells = &ShownAt(row, 1);
    TerminalState before = writer_.State();
    rowBefore_.assign(cells, cells + columns);
    plain_.clear();
    EncodeCells(row, first, plain_);
    TerminalState afterPlain = writer_.State();
    rowPlain_.assign(cells, cells + columns);
    writer_.Restore(before);
    std::copy(rowBefore_.begin(), rowBefore_.end(), cells);
    shifted_.clear();
    ShiftRow(row, first, shift, shifted_);
    EncodeCells(row, first, shifted_);
    if (shifted_.size() < plain_.size()) {
        out += shifted_;
        return;
    }
    writer_.Restore(afterPlain);
    std::copy(rowPlain_.begin(), rowPlain_.end(), cells);
    out += plain_;
}

// Whether the model's row from first on is what the terminal shows there moved right (shift > 0,
// characters inserted) or left (shift < 0, deleted), with enough text moving to be worth it.
bool CellEncoder::ShiftPays(int row, int first, int& shift) const {
    int columns = ClipColumns();
    if (textEnd_[static_cast<std::size_t>(row - 1)] - first + 1 < kShiftMinCells) {
        return false;  // the terminal shows too little text there: typed at the end of a line
    }
    int shownText = 0;  // what could move at all
    for (int column = first; column <= columns && shownText < kShiftMinCells; ++column) {
        const Shown& shown = ShownAt(row, column);
        shownText += shown.known && !IsBlank(shown.cell) ? 1 : 0;
    }
    if (shownText < kShiftMinCells) {
        return false;
    }
    auto matches = [&](int k) {
        int moved = 0;
        int from = k > 0 ? first + k : first;
        int to = k > 0 ? columns : columns + k;
        for (int column = from; column <= to; ++column) {
            Cell cell = LoadedCell(column);
            if (!LooksSame(ShownAt(row, column - k), cell)) {
                return false;
            }
            moved += IsBlank(cell) ? 0 : 1;
        }
        return moved >= kShiftMinCells;
    };
    for (int k = 1; k <= kMaxShift && first + k <= columns; ++k) {
        for (int signedShift : {k, -k}) {
            if (matches(signedShift)) {
                shift = signedShift;
                return true;
            }
        }
    }
    return false;
}

void CellEncoder::ShiftRow(int row, int first, int shift, std::string& out) {
    int columns = ClipColumns();
    MoveTo(row, first, out);
    Shown* cells = &ShownAt(row, 1);
    if (shift > 0) {
        writer_.InsertCharacters(shift, out);
        std::copy_backward(cells + first - 1, cells + columns - shift, cells + columns);
        std::fill(cells + first - 1, cells + first - 1 + shift, Shown{});
    } else {
        writer_.DeleteCharacters(-shift, out);
        std::copy(cells + first - 1 - shift, cells + columns, cells + first - 1);
        std::fill(cells + columns + shift, cells + columns, Erased());
    }
}

// The changed cells from first on, which is the first that may have changed.
void CellEncoder::EncodeCells(int row, int first, std::string& out) {
    int columns = ClipColumns();
    int eraseFrom = EraseTailStart(row);
    int end = eraseFrom <= columns ? eraseFrom - 1 : columns;
    for (int column = first; column <= end; ++column) {
        if (!IsCurrent(row, column)) {
            MoveTo(row, column, out);
            EmitCell(row, column, out);
        }
    }
    if (eraseFrom > columns) {
        return;
    }
    MoveTo(row, eraseFrom, out);
    writer_.SetBackgroundOf(LoadedCell(eraseFrom).attribute, out);
    writer_.EraseToRowEnd(out);
    std::fill(&ShownAt(row, eraseFrom), &ShownAt(row, columns) + 1, Erased());
}

// The first column of the row's blank end, when erasing it with EL pays; else past the row. The
// field's row has its end written.
int CellEncoder::EraseTailStart(int row) const {
    int columns = ClipColumns();
    Cell last = LoadedCell(columns);
    if (!IsBlank(last) || !CanErase(last.attribute) || (field_ && row == field_->row)) {
        return columns + 1;
    }
    int start = columns;
    while (start > 1) {
        Cell cell = LoadedCell(start - 1);
        if (!IsBlank(cell) || Background(cell.attribute) != Background(last.attribute)) {
            break;
        }
        --start;
    }
    int changed = 0;
    for (int column = start; column <= columns; ++column) {
        changed += LooksSame(ShownAt(row, column), LoadedCell(column)) ? 0 : 1;
    }
    return changed >= kEraseMinCells ? start : columns + 1;
}

// A blank keeps the foreground the terminal has, and is shown in it; in the field, unless a cursor
// in that colour would not show on it.
void CellEncoder::EmitCell(int row, int column, std::string& out) {
    Cell cell = LoadedCell(column);
    if (IsBlank(cell)) {
        if (InField(row, column) && !ShowsCursor(writer_.BlankLook(cell.attribute))) {
            writer_.SetAttribute(cell.attribute, out);
        } else {
            writer_.SetBackgroundOf(cell.attribute, out);
        }
        cell.attribute = *writer_.Attribute();
    } else {
        writer_.SetAttribute(cell.attribute, out);
    }
    writer_.Put(cell.byte, out);
    ShownAt(row, column) = Shown{cell, true};
}

// Along the loaded row, a short gap of unchanged cells is written again where that is cheaper
// than the writer's shortest move.
void CellEncoder::MoveTo(int row, int column, std::string& out) {
    std::optional<int> at = writer_.CursorColumn();
    if (writer_.CursorRow() != row || !at || *at == column) {
        writer_.MoveTo(row, column, out);
        return;
    }
    if (loadedRow_ == row && column > *at && column - *at <= kJoinGap &&
        GapIsCheap(row, *at, column)) {
        for (int gap = *at; gap < column; ++gap) {
            EmitCell(row, gap, out);
        }
        return;
    }
    writer_.MoveTo(row, column, out);
}

// Unchanged cells from..to-1 can be written again for less than a move: one byte each, in the
// colours the terminal already has (a foreground that shows on it for a blank of the field).
bool CellEncoder::GapIsCheap(int row, int from, int to) const {
    std::optional<std::uint8_t> current = writer_.Attribute();
    if (!current) {
        return false;
    }
    for (int column = from; column < to; ++column) {
        Cell cell = LoadedCell(column);
        if (cell.byte < 0x20 || cell.byte > 0x7E) {
            return false;
        }
        bool sameLook = cell.attribute == *current ||
                        (IsBlank(cell) && Background(cell.attribute) == Background(*current) &&
                         (!InField(row, column) || ShowsCursor(*current)));
        if (!sameLook) {
            return false;
        }
    }
    return true;
}

void CellEncoder::EncodeCursor(const MemoryScreen& model, std::string& out) {
    int row = std::clamp(model.CursorRow() - rowShift_, 1, ClipRows());
    if (loadedRow_ != row) {
        LoadRow(model, row);  // a short gap before the cursor may be written again
    }
    MoveTo(row, std::clamp(model.CursorColumn() - columnShift_, 1, writer_.Columns()), out);
    if (model.CursorVisible()) {
        writer_.ShowCursor(out);
    }
    writer_.SetShape(model.Shape(), out);
}

const std::string& CellEncoder::RestoreBytes(const MemoryScreen& model, bool afterEncode) {
    Place cursor{std::clamp(model.CursorRow() - rowShift_, 1, writer_.Rows()),
                 std::clamp(model.CursorColumn() - columnShift_, 1, writer_.Columns())};
    return handBack_.Bytes(writer_, cursor, lastText_, afterEncode);
}
