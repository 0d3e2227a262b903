// The cell encoder: the diff between the grid and its shadow as terminal bytes.
#include "platform/terminal/cell_encoder.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr int kDefaultRows = 25;
constexpr int kDefaultColumns = 80;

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

// The cursor in the PC's light grey (OSC 12), and in the terminal's own colour again (OSC 112).
// Each ends in BEL, which every terminal takes: rxvt-unicode ends an OSC without parameters at
// the ESC of ST and shows the backslash.
constexpr std::string_view kCursorColour = "\x1b]12;#aaaaaa\a";
constexpr std::string_view kOwnCursorColour = "\x1b]112\a";

// PC colour order (blue is 1, red is 4) to ANSI order (red is 1, blue is 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

int Background(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

bool IsBlank(Cell cell) { return cell.byte == ' '; }

// Whether a cursor drawn in the text colour shows on a blank in attribute: the foreground is not
// the background (a bright one never is).
bool ShowsCursor(std::uint8_t attribute) { return (attribute & 0x0F) != Background(attribute); }

void AppendNumber(int n, std::string& out) {
    char digits[12];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (length > 0) {
        out += digits[--length];
    }
}

// One parameter of an SGR sequence being built, after a ';' unless it is the first.
void AppendParameter(int n, bool& first, std::string& out) {
    if (!first) {
        out += ';';
    }
    first = false;
    AppendNumber(n, out);
}

int ForegroundCode(std::uint8_t attribute) {
    int foreground = attribute & 0x0F;
    return (foreground < 8 ? 30 : 90) + kAnsiColour[static_cast<std::size_t>(foreground & 0x07)];
}

int BackgroundCode(std::uint8_t attribute) {
    return 40 + kAnsiColour[static_cast<std::size_t>(Background(attribute))];
}

// A move by or to n; 1 is the sequences' default and left out.
void AppendCsi(int n, char final, std::string& out) {
    out += "\x1b[";
    if (n != 1) {
        AppendNumber(n, out);
    }
    out += final;
}

std::string CursorPosition(int row, int column) {
    std::string bytes = "\x1b[";
    if (row != 1 || column != 1) {
        AppendNumber(row, bytes);
        if (column != 1) {
            bytes += ';';
            AppendNumber(column, bytes);
        }
    }
    bytes += 'H';
    return bytes;
}

}  // namespace

struct CellEncoder::RowState {
    int cursorRow;
    int cursorColumn;
    int attribute;
    std::vector<Shown> cells;
};

CellEncoder::CellEncoder(Options options)
    : options_(options), originalStyle_(options.defaultCursorStyle) {}

void CellEncoder::Reset(Options options) {
    std::vector<Shown> shown = std::move(shown_);
    std::vector<char> touched = std::move(touched_);
    std::vector<Cell> row = std::move(row_);
    *this = CellEncoder(options);
    // Empty, as in a new encoder; the first Encode sizes them again, now without allocating.
    shown_ = std::move(shown);
    touched_ = std::move(touched);
    row_ = std::move(row);
    shown_.clear();
    touched_.clear();
    row_.clear();
}

void CellEncoder::Resize(int rows, int columns) {
    terminalRows_ = rows > 0 ? rows : kDefaultRows;
    terminalColumns_ = columns > 0 ? columns : kDefaultColumns;
    allRows_ = true;
}

void CellEncoder::Forget() {
    allUnknown_ = true;
    autowrapOff_ = false;
    marginTop_ = 0;
    marginBottom_ = 0;
    cursorRow_ = 0;
    cursorColumn_ = 0;
    attribute_ = -1;
    cursorVisible_ = -1;
    shapeKnown_ = false;
    cursorColourSet_ = false;  // after a stop the shell may have set it back
}

// A terminal given the user's shape before it named its style has the wrong one: it is sent
// again with the next flush, or with the end.
void CellEncoder::SetOriginalCursorStyle(int style) {
    if (style == 1) {
        style = 0;
    }
    if (style != originalStyle_ && shapeChanged_ && shape_ == CursorShape::Original) {
        shapeKnown_ = false;
    }
    originalStyle_ = style;
}

int CellEncoder::ClipRows() const { return std::min(rows_ - rowShift_, terminalRows_); }
int CellEncoder::ClipColumns() const { return std::min(columns_ - columnShift_, terminalColumns_); }

// Inserting and deleting characters move everything up to the terminal's right edge: only where
// that edge is the view's, nothing outside the view moves into it.
bool CellEncoder::EditsReachTheRowEnd() const { return ClipColumns() == terminalColumns_; }

// Without colours, a cell shows only whether its background is coloured, as reverse video.
Cell CellEncoder::Look(Cell cell) const {
    if (!options_.colour) {
        cell.attribute = static_cast<std::uint8_t>(
            (Background(cell.attribute) != 0 ? kReverse : kPlain) | (cell.attribute & kBlink));
    }
    return cell;
}

// The input field: the input cursor's cell and the rest of its row.
bool CellEncoder::InField(int row, int column) const {
    return row == fieldRow_ && column >= fieldColumn_;
}

// Whether the terminal shows the model's cell at row, column of the view, as loaded: in the field
// a blank must have been written, in a foreground that shows on its background.
bool CellEncoder::IsCurrent(int row, int column) const {
    const Shown& shown = ShownAt(row, column);
    Cell cell = row_[static_cast<std::size_t>(column - 1)];
    if (!LooksSame(shown, cell) || !InField(row, column) || !IsBlank(cell)) {
        return LooksSame(shown, cell);
    }
    return !shown.erased &&
           (ShowsCursor(shown.cell.attribute) || shown.cell.attribute == cell.attribute);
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
    return options_.colour ? options_.backgroundErase : Background(attribute) == 0;
}

// What an erased, inserted-at-the-end or scrolled-in cell shows, in the current SGR.
CellEncoder::Shown CellEncoder::Erased() const {
    if (attribute_ < 0 || !CanErase(static_cast<std::uint8_t>(attribute_))) {
        return Shown{};
    }
    return Shown{Cell{' ', static_cast<std::uint8_t>(attribute_)}, true, true};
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
    SetBackgroundOf(Look(Cell{' ', attribute}).attribute, out);
    if (marginTop_ != top || marginBottom_ != bottom) {
        if (top == 1 && bottom == terminalRows_) {
            out += "\x1b[r";
        } else {
            out += "\x1b[";
            AppendNumber(top, out);
            out += ';';
            AppendNumber(bottom, out);
            out += 'r';
            marginsChanged_ = true;
        }
        marginTop_ = top;
        marginBottom_ = bottom;
        cursorRow_ = 1;  // setting the margins homes the cursor
        cursorColumn_ = 1;
    }
    if (cursorRow_ != bottom) {
        MoveTo(bottom, 1, out);
    }
    // A line feed in column 1 stays there even where the terminal adds a CR to it.
    out += cursorColumn_ == 1 ? "\n"
                              : "\x1b"
                                "D";
    for (int row = top; row < bottom; ++row) {
        std::copy_n(&ShownAt(row + 1, 1), columns, &ShownAt(row, 1));
    }
    std::fill_n(&ShownAt(bottom, 1), columns, Erased());
    std::fill(touched_.begin() + (top - 1), touched_.begin() + bottom, 1);
}

void CellEncoder::Encode(const MemoryScreen& model, std::string& out) {
    PrepareShadow(model, out);
    FindField(model);
    if (cursorVisible_ != 0 && !model.CursorVisible()) {
        out += "\x1b[?25l";  // before drawing, so the cursor does not run along the changes
        cursorVisible_ = 0;
    }
    loadedRow_ = 0;
    for (int row = 1; row <= ClipRows(); ++row) {
        if (allRows_ || touched_[static_cast<std::size_t>(row - 1)] != 0 ||
            model.RowChanged(row + rowShift_) || row == fieldRow_) {
            LoadRow(model, row);
            EncodeRow(row, out);
        }
    }
    std::fill(touched_.begin(), touched_.end(), 0);
    allRows_ = false;
    EncodeCursor(model, out);
    loadedRow_ = 0;
}

// The input cursor is the visible one in the program's own shapes, while an answer is typed.
// Only with colours: without them every cell, erased or written, takes the terminal's own.
void CellEncoder::FindField(const MemoryScreen& model) {
    fieldRow_ = 0;
    fieldColumn_ = 0;
    if (options_.colour && model.CursorVisible() && model.Shape() != CursorShape::Original) {
        fieldRow_ = std::clamp(model.CursorRow() - rowShift_, 1, ClipRows());
        fieldColumn_ = std::clamp(model.CursorColumn() - columnShift_, 1, ClipColumns());
    }
}

void CellEncoder::PrepareShadow(const MemoryScreen& model, std::string& out) {
    if (model.Rows() != rows_ || model.Columns() != columns_) {
        rows_ = model.Rows();
        columns_ = model.Columns();
        auto cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_);
        shown_.assign(cells, Shown{});
        touched_.assign(static_cast<std::size_t>(rows_), 0);
        row_.assign(static_cast<std::size_t>(columns_), Cell{});
        allUnknown_ = true;
    }
    FollowCursor(model);
    if (!autowrapOff_) {
        // Writing the last column then never wraps, so the bottom-right cell cannot scroll.
        out += "\x1b[?7l";
        autowrapOff_ = true;
    }
    if (options_.cursorColour && !cursorColourSet_) {
        out += kCursorColour;
        cursorColourSet_ = true;
        cursorColourChanged_ = true;
    }
    if (!allUnknown_) {
        return;
    }
    // Clearing costs a few bytes and leaves only the non-blank cells to paint; a terminal that
    // erases in its own background gets every cell written.
    Cell corner = Look(model.CellAt(ClipRows() + rowShift_, ClipColumns() + columnShift_));
    if (options_.colour && options_.backgroundErase) {
        SetAttribute(corner.attribute, out);
    } else if (!options_.colour) {
        SetAttribute(kPlain, out);
    }
    out += "\x1b[2J\x1b[r";  // margins reset: line feeds then move down to the bottom row
    marginTop_ = 1;
    marginBottom_ = terminalRows_;
    cursorRow_ = 1;
    cursorColumn_ = 1;
    std::fill(shown_.begin(), shown_.end(), Erased());
    allUnknown_ = false;
    allRows_ = true;
}

// The view follows the cursor: down once it stands below the terminal's last row, and sideways
// once it leaves a narrow window, to where it stands in the middle of the window (short of the
// screen's right edge), back to the left edge as soon as it fits there again.
void CellEncoder::FollowCursor(const MemoryScreen& model) {
    int rowShift = 0;
    if (terminalRows_ < rows_ && model.CursorRow() > terminalRows_) {
        rowShift = model.CursorRow() - terminalRows_;
    }
    int columnShift = 0;
    int width = terminalColumns_;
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
    for (int column = 0; column < columns; ++column) {
        row_[static_cast<std::size_t>(column)] = Look(cells[column]);
    }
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
        EncodeCells(row, out);
        return;
    }
    RowState before = SaveRow(row);
    std::string plain;
    EncodeCells(row, plain);
    RowState afterPlain = SaveRow(row);
    RestoreRow(row, before);
    std::string shifted;
    ShiftRow(row, first, shift, shifted);
    EncodeCells(row, shifted);
    if (shifted.size() < plain.size()) {
        out += shifted;
        return;
    }
    RestoreRow(row, afterPlain);
    out += plain;
}

// Whether the model's row from first on is what the terminal shows there moved right (shift > 0,
// characters inserted) or left (shift < 0, deleted), with enough text moving to be worth it.
bool CellEncoder::ShiftPays(int row, int first, int& shift) const {
    int columns = ClipColumns();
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
            Cell cell = row_[static_cast<std::size_t>(column - 1)];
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
        AppendCsi(shift, '@', out);
        std::copy_backward(cells + first - 1, cells + columns - shift, cells + columns);
        std::fill(cells + first - 1, cells + first - 1 + shift, Shown{});
    } else {
        AppendCsi(-shift, 'P', out);
        std::copy(cells + first - 1 - shift, cells + columns, cells + first - 1);
        std::fill(cells + columns + shift, cells + columns, Erased());
    }
}

CellEncoder::RowState CellEncoder::SaveRow(int row) const {
    const Shown* cells = &ShownAt(row, 1);
    return RowState{cursorRow_, cursorColumn_, attribute_,
                    std::vector<Shown>(cells, cells + ClipColumns())};
}

void CellEncoder::RestoreRow(int row, const RowState& saved) {
    cursorRow_ = saved.cursorRow;
    cursorColumn_ = saved.cursorColumn;
    attribute_ = saved.attribute;
    std::copy(saved.cells.begin(), saved.cells.end(), &ShownAt(row, 1));
}

void CellEncoder::EncodeCells(int row, std::string& out) {
    int columns = ClipColumns();
    int eraseFrom = EraseTailStart(row);
    int end = eraseFrom <= columns ? eraseFrom - 1 : columns;
    for (int column = 1; column <= end; ++column) {
        if (!IsCurrent(row, column)) {
            MoveTo(row, column, out);
            EmitCell(row, column, out);
        }
    }
    if (eraseFrom > columns) {
        return;
    }
    MoveTo(row, eraseFrom, out);
    SetBackgroundOf(row_[static_cast<std::size_t>(eraseFrom - 1)].attribute, out);
    out += "\x1b[K";
    std::fill(&ShownAt(row, eraseFrom), &ShownAt(row, columns) + 1, Erased());
}

// The first column of the row's blank end, when erasing it with EL pays; else past the row. The
// field's row has its end written.
int CellEncoder::EraseTailStart(int row) const {
    int columns = ClipColumns();
    Cell last = row_[static_cast<std::size_t>(columns - 1)];
    if (!IsBlank(last) || !CanErase(last.attribute) || row == fieldRow_) {
        return columns + 1;
    }
    int start = columns;
    while (start > 1) {
        Cell cell = row_[static_cast<std::size_t>(start - 2)];
        if (!IsBlank(cell) || Background(cell.attribute) != Background(last.attribute)) {
            break;
        }
        --start;
    }
    int changed = 0;
    for (int column = start; column <= columns; ++column) {
        changed +=
            LooksSame(ShownAt(row, column), row_[static_cast<std::size_t>(column - 1)]) ? 0 : 1;
    }
    return changed >= kEraseMinCells ? start : columns + 1;
}

// A blank keeps the foreground the terminal has, and is shown in it; in the field, unless a cursor
// in that colour would not show on it.
void CellEncoder::EmitCell(int row, int column, std::string& out) {
    Cell cell = row_[static_cast<std::size_t>(column - 1)];
    if (IsBlank(cell)) {
        if (InField(row, column) && !ShowsCursor(BlankLook(cell.attribute))) {
            SetAttribute(cell.attribute, out);
        } else {
            SetBackgroundOf(cell.attribute, out);
        }
        cell.attribute = static_cast<std::uint8_t>(attribute_);
    } else {
        SetAttribute(cell.attribute, out);
    }
    AppendGlyph(cell.byte, out);
    ShownAt(row, column) = Shown{cell, true};
    // In the last column the cursor stays put, or waits to wrap: its column is not known then.
    cursorColumn_ = column < terminalColumns_ ? column + 1 : 0;
}

// The shortest way there: an absolute move, a move along the row, writing a short gap again, or
// CR with line feeds down to the row.
void CellEncoder::MoveTo(int row, int column, std::string& out) {
    bool rowKnown = cursorRow_ == row;
    bool columnKnown = cursorColumn_ != 0;
    if (rowKnown && cursorColumn_ == column) {
        return;
    }
    if (rowKnown && columnKnown && loadedRow_ == row && column > cursorColumn_ &&
        column - cursorColumn_ <= kJoinGap && GapIsCheap(row, cursorColumn_, column)) {
        for (int gap = cursorColumn_; gap < column; ++gap) {
            EmitCell(row, gap, out);
        }
        return;
    }
    std::string best = CursorPosition(row, column);
    auto consider = [&best](const std::string& other) {
        if (other.size() < best.size()) {
            best = other;
        }
    };
    if (rowKnown) {
        std::string move;
        if (columnKnown) {
            AppendCsi(column > cursorColumn_ ? column - cursorColumn_ : cursorColumn_ - column,
                      column > cursorColumn_ ? 'C' : 'D', move);
            consider(move);
        }
        move.clear();
        AppendCsi(column, 'G', move);
        consider(move);
    }
    if (cursorRow_ != 0 && row >= cursorRow_ && LineFeedsReach(row)) {
        std::string feeds = "\r";
        feeds.append(static_cast<std::size_t>(row - cursorRow_), '\n');
        if (column > 1) {
            AppendCsi(column - 1, 'C', feeds);
        }
        consider(feeds);
    }
    out += best;
    cursorRow_ = row;
    cursorColumn_ = column;
}

// Line feeds move the cursor down without scrolling until the bottom margin, or below the
// margins until the terminal's last row.
bool CellEncoder::LineFeedsReach(int row) const {
    if (marginBottom_ == 0) {
        return false;
    }
    return row <= (cursorRow_ <= marginBottom_ ? marginBottom_ : terminalRows_);
}

// Unchanged cells from..to-1 can be written again for less than a move: one byte each, in the
// colours the terminal already has (a foreground that shows on it for a blank of the field).
bool CellEncoder::GapIsCheap(int row, int from, int to) const {
    if (attribute_ < 0) {
        return false;
    }
    auto current = static_cast<std::uint8_t>(attribute_);
    for (int column = from; column < to; ++column) {
        Cell cell = row_[static_cast<std::size_t>(column - 1)];
        if (cell.byte < 0x20 || cell.byte > 0x7E) {
            return false;
        }
        bool sameLook = cell.attribute == current ||
                        (IsBlank(cell) && Background(cell.attribute) == Background(current) &&
                         (!InField(row, column) || ShowsCursor(current)));
        if (!sameLook) {
            return false;
        }
    }
    return true;
}

// From a known SGR only what differs is sent; from an unknown one, everything after a reset.
void CellEncoder::SetAttribute(std::uint8_t attribute, std::string& out) {
    if (attribute_ == attribute) {
        return;
    }
    std::string parameters;
    bool first = true;
    bool known = attribute_ >= 0;
    auto previous = static_cast<std::uint8_t>(known ? attribute_ : 0);
    if (!known) {
        AppendParameter(0, first, parameters);
    }
    if (options_.colour) {
        if (!known || ForegroundCode(previous) != ForegroundCode(attribute)) {
            AppendParameter(ForegroundCode(attribute), first, parameters);
        }
        if (!known || Background(previous) != Background(attribute)) {
            AppendParameter(BackgroundCode(attribute), first, parameters);
        }
    } else if ((Background(previous) != 0) != (Background(attribute) != 0)) {
        AppendParameter(Background(attribute) != 0 ? 7 : 27, first, parameters);
    }
    if ((previous & kBlink) != (attribute & kBlink)) {
        AppendParameter((attribute & kBlink) != 0 ? 5 : 25, first, parameters);
    }
    attribute_ = attribute;
    if (parameters.empty()) {
        return;  // a change that does not show
    }
    out += "\x1b[";
    if (parameters != "0") {
        out += parameters;
    }
    out += 'm';
}

// A blank needs only the background: the foreground and blink the terminal has are kept.
void CellEncoder::SetBackgroundOf(std::uint8_t attribute, std::string& out) {
    SetAttribute(BlankLook(attribute), out);
}

// The SGR a blank in attribute's background is written in: the terminal's foreground and blink,
// when known.
std::uint8_t CellEncoder::BlankLook(std::uint8_t attribute) const {
    if (attribute_ < 0) {
        return attribute;
    }
    return static_cast<std::uint8_t>((attribute_ & 0x8F) | (attribute & 0x70));
}

void CellEncoder::EncodeCursor(const MemoryScreen& model, std::string& out) {
    int row = std::clamp(model.CursorRow() - rowShift_, 1, ClipRows());
    if (loadedRow_ != row) {
        LoadRow(model, row);  // a short gap before the cursor may be written again
    }
    MoveTo(row, std::clamp(model.CursorColumn() - columnShift_, 1, terminalColumns_), out);
    if (model.CursorVisible() && cursorVisible_ != 1) {
        out += "\x1b[?25h";
        cursorVisible_ = 1;
    }
    CursorShape shape = model.Shape();
    if (shapeKnown_ && shape == shape_) {
        return;
    }
    if (shape != CursorShape::Original || shapeChanged_) {
        out += ShapeBytes(shape);
    }
    shapeChanged_ = shapeChanged_ || shape != CursorShape::Original;
    shapeKnown_ = true;
    shape_ = shape;
}

std::string CellEncoder::ShapeBytes(CursorShape shape) const {
    // The Linux console has the PC's lower half block; elsewhere the block stands for it, and
    // where the underline would not show, the blinking block stands for the block.
    switch (shape) {
        case CursorShape::Underline:
            if (options_.linuxConsole) {
                return "\x1b[?2c";
            }
            return options_.blockCursors ? "\x1b[2 q" : "\x1b[4 q";
        case CursorShape::HalfBlock:
            if (options_.linuxConsole) {
                return "\x1b[?4c";
            }
            return options_.blockCursors ? "\x1b[1 q" : "\x1b[2 q";
        case CursorShape::Original:
            break;
    }
    if (options_.linuxConsole) {
        return "\x1b[?0c";
    }
    std::string bytes = "\x1b[";
    AppendNumber(originalStyle_, bytes);
    return bytes + " q";
}

void CellEncoder::AppendGlyph(std::uint8_t byte, std::string& out) const {
    out += options_.charset.Glyph(byte);
}

std::string CellEncoder::RestoreBytes(const MemoryScreen& model, bool afterEncode) const {
    std::string bytes;
    bool fullMargins = marginTop_ == 1 && marginBottom_ == terminalRows_;
    bool resetMargins = marginsChanged_ && (!afterEncode || !fullMargins);
    if (resetMargins) {
        bytes += "\x1b[r";  // it homes the cursor
    }
    int row = std::clamp(model.CursorRow() - rowShift_, 1, terminalRows_);
    int column = std::clamp(model.CursorColumn() - columnShift_, 1, terminalColumns_);
    if (!afterEncode || resetMargins || cursorRow_ != row || cursorColumn_ != column) {
        bytes += CursorPosition(row, column);
    }
    if (!afterEncode || options_.colour || attribute_ != kPlain) {
        bytes += "\x1b[m";
    }
    AppendHandBack(model, row, column, bytes);
    if (!afterEncode || cursorVisible_ != 1) {
        bytes += "\x1b[?25h";
    }
    if (shapeChanged_ && (!afterEncode || !shapeKnown_ || shape_ != CursorShape::Original)) {
        bytes += ShapeBytes(CursorShape::Original);
    }
    if (cursorColourChanged_) {
        bytes += kOwnCursorColour;
    }
    if (!afterEncode || autowrapOff_) {
        bytes += "\x1b[?7h";
    }
    return bytes;
}

// The run leaves its black cells behind; the shell that follows writes in the terminal's own
// colours, and its cursor would not show on them. So, with the colours just reset, the screen is
// erased from the cursor when nothing follows it, or else from the row below the last one that
// holds text (a signal may end the run with the cursor inside a line): the dialogue's rows stay.
void CellEncoder::AppendHandBack(const MemoryScreen& model, int row, int column,
                                 std::string& out) const {
    if (!options_.colour || rows_ == 0) {
        return;
    }
    int lastRow = 0;
    int lastColumn = 0;
    for (int r = ClipRows(); r >= 1 && lastRow == 0; --r) {
        for (int c = ClipColumns(); c >= 1; --c) {
            if (!IsBlank(model.CellAt(r + rowShift_, c + columnShift_))) {
                lastRow = r;
                lastColumn = c;
                break;
            }
        }
    }
    if (lastRow < row || (lastRow == row && lastColumn < column)) {
        out += "\x1b[J";
    } else if (lastRow < terminalRows_) {
        out += CursorPosition(lastRow + 1, 1);
        out += "\x1b[J";
        out += CursorPosition(row, column);
    }
}
