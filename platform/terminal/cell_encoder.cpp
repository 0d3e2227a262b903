// The cell encoder: the diff between the grid and its shadow as terminal bytes.
#include "platform/terminal/cell_encoder.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kDefaultRows = 25;
constexpr int kDefaultColumns = 80;

// Up to this many unchanged cells between two changes are written again rather than skipped:
// a cursor move costs 3 or 4 bytes.
constexpr int kJoinGap = 3;

// Blanking the end of a row with EL pays from this many changed cells on.
constexpr int kEraseMinCells = 4;

// PC colour order (blue is 1, red is 4) to ANSI order (red is 1, blue is 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

int Background(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

bool IsBlank(Cell cell) { return cell.byte == ' '; }

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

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

CellEncoder::CellEncoder(Options options) : options_(options) {}

void CellEncoder::Resize(int rows, int columns) {
    terminalRows_ = rows > 0 ? rows : kDefaultRows;
    terminalColumns_ = columns > 0 ? columns : kDefaultColumns;
}

void CellEncoder::Forget() {
    allUnknown_ = true;
    autowrapOff_ = false;
    cursorRow_ = 0;
    cursorColumn_ = 0;
    attribute_ = -1;
    cursorVisible_ = -1;
    shapeKnown_ = false;
}

int CellEncoder::ClipRows() const { return std::min(rows_, terminalRows_); }
int CellEncoder::ClipColumns() const { return std::min(columns_, terminalColumns_); }

bool CellEncoder::LooksSame(const Shown& shown, Cell cell) const {
    if (!shown.known || shown.cell.byte != cell.byte) {
        return false;
    }
    // A blank shows only its background.
    return shown.cell.attribute == cell.attribute ||
           (IsBlank(cell) && Background(shown.cell.attribute) == Background(cell.attribute));
}

void CellEncoder::ScrollUp(int top, int bottom, std::uint8_t attribute, std::string& out) {
    if (allUnknown_ || shown_.empty()) {
        return;
    }
    top = std::max(top, 1);
    bottom = std::min(bottom, ClipRows());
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
    SetBackgroundOf(attribute, out);
    out += "\x1b[";
    AppendNumber(top, out);
    out += ';';
    AppendNumber(bottom, out);
    out += 'r';
    out += CursorPosition(bottom, 1);
    out +=
        "\x1b"
        "D\x1b[r";
    cursorRow_ = 1;  // resetting the margins homes the cursor
    cursorColumn_ = 1;
    for (int row = top; row < bottom; ++row) {
        for (int column = 1; column <= columns; ++column) {
            ShownAt(row, column) = ShownAt(row + 1, column);
        }
    }
    for (int column = 1; column <= columns; ++column) {
        ShownAt(bottom, column) = Shown{Cell{' ', static_cast<std::uint8_t>(attribute_)}, true};
    }
}

void CellEncoder::Encode(const MemoryScreen& model, std::string& out) {
    PrepareShadow(model, out);
    if (cursorVisible_ != 0 && !model.CursorVisible()) {
        out += "\x1b[?25l";  // before drawing, so the cursor does not run along the changes
        cursorVisible_ = 0;
    }
    for (int row = 1; row <= ClipRows(); ++row) {
        EncodeRow(model, row, out);
    }
    EncodeCursor(model, out);
}

void CellEncoder::PrepareShadow(const MemoryScreen& model, std::string& out) {
    if (model.Rows() != rows_ || model.Columns() != columns_) {
        rows_ = model.Rows();
        columns_ = model.Columns();
        shown_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_),
                      Shown{});
        allUnknown_ = true;
    }
    if (!autowrapOff_) {
        // Writing the last column then never wraps, so the bottom-right cell cannot scroll.
        out += "\x1b[?7l";
        autowrapOff_ = true;
    }
    if (!allUnknown_) {
        return;
    }
    // Clearing costs a few bytes and leaves only the non-blank cells to paint.
    Cell corner = model.CellAt(rows_, columns_);
    SetAttribute(corner.attribute, out);
    out += "\x1b[2J";
    std::fill(shown_.begin(), shown_.end(), Shown{});
    for (int row = 1; row <= ClipRows(); ++row) {
        for (int column = 1; column <= ClipColumns(); ++column) {
            ShownAt(row, column) = Shown{Cell{' ', corner.attribute}, true};
        }
    }
    allUnknown_ = false;
}

void CellEncoder::EncodeRow(const MemoryScreen& model, int row, std::string& out) {
    int columns = ClipColumns();
    int eraseFrom = EraseTailStart(model, row);
    int end = eraseFrom <= columns ? eraseFrom - 1 : columns;
    for (int column = 1; column <= end; ++column) {
        if (!LooksSame(ShownAt(row, column), model.CellAt(row, column))) {
            MoveTo(model, row, column, out);
            EmitCell(model, row, column, out);
        }
    }
    if (eraseFrom > columns) {
        return;
    }
    std::uint8_t attribute = model.CellAt(row, eraseFrom).attribute;
    MoveTo(model, row, eraseFrom, out);
    SetBackgroundOf(attribute, out);
    out += "\x1b[K";
    for (int column = eraseFrom; column <= columns; ++column) {
        ShownAt(row, column) = Shown{Cell{' ', static_cast<std::uint8_t>(attribute_)}, true};
    }
}

// The first column of the row's blank end, when erasing it with EL pays; else past the row.
int CellEncoder::EraseTailStart(const MemoryScreen& model, int row) {
    int columns = ClipColumns();
    Cell last = model.CellAt(row, columns);
    if (!IsBlank(last)) {
        return columns + 1;
    }
    int start = columns;
    while (start > 1) {
        Cell cell = model.CellAt(row, start - 1);
        if (!IsBlank(cell) || Background(cell.attribute) != Background(last.attribute)) {
            break;
        }
        --start;
    }
    int changed = 0;
    for (int column = start; column <= columns; ++column) {
        changed += LooksSame(ShownAt(row, column), model.CellAt(row, column)) ? 0 : 1;
    }
    return changed >= kEraseMinCells ? start : columns + 1;
}

void CellEncoder::EmitCell(const MemoryScreen& model, int row, int column, std::string& out) {
    Cell cell = model.CellAt(row, column);
    if (IsBlank(cell)) {
        SetBackgroundOf(cell.attribute, out);
    } else {
        SetAttribute(cell.attribute, out);
    }
    AppendGlyph(cell.byte, out);
    ShownAt(row, column) = Shown{cell, true};
    // In the last column the cursor stays put, or waits to wrap: take it as unknown.
    cursorColumn_ = column < terminalColumns_ ? column + 1 : 0;
    if (cursorColumn_ == 0) {
        cursorRow_ = 0;
    }
}

void CellEncoder::MoveTo(const MemoryScreen& model, int row, int column, std::string& out) {
    bool known = cursorRow_ != 0;
    if (known && cursorRow_ == row && cursorColumn_ == column) {
        return;
    }
    if (known && cursorRow_ == row && column > cursorColumn_ &&
        column - cursorColumn_ <= kJoinGap && GapIsCheap(model, row, cursorColumn_, column)) {
        for (int gap = cursorColumn_; gap < column; ++gap) {
            EmitCell(model, row, gap, out);
        }
        return;
    }
    std::string best = CursorPosition(row, column);
    if (known && cursorRow_ == row) {
        std::string move;
        if (column > cursorColumn_) {
            AppendCsi(column - cursorColumn_, 'C', move);
        } else {
            AppendCsi(cursorColumn_ - column, 'D', move);
        }
        std::string absolute;
        AppendCsi(column, 'G', absolute);
        for (const std::string* other : {&move, &absolute}) {
            if (other->size() < best.size()) {
                best = *other;
            }
        }
    }
    out += best;
    cursorRow_ = row;
    cursorColumn_ = column;
}

// Unchanged cells from..to-1 can be written again for less than a move: one byte each, in the
// colours the terminal already has.
bool CellEncoder::GapIsCheap(const MemoryScreen& model, int row, int from, int to) const {
    if (attribute_ < 0) {
        return false;
    }
    auto current = static_cast<std::uint8_t>(attribute_);
    for (int column = from; column < to; ++column) {
        Cell cell = model.CellAt(row, column);
        if (cell.byte < 0x20 || cell.byte > 0x7E) {
            return false;
        }
        bool sameLook = cell.attribute == current ||
                        (IsBlank(cell) && Background(cell.attribute) == Background(current));
        if (!sameLook) {
            return false;
        }
    }
    return true;
}

void CellEncoder::SetAttribute(std::uint8_t attribute, std::string& out) {
    if (attribute_ == attribute) {
        return;
    }
    int foreground = attribute & 0x0F;
    out += "\x1b[0;";
    AppendNumber((foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 0x07], out);
    out += ';';
    AppendNumber(40 + kAnsiColour[static_cast<std::size_t>(Background(attribute))], out);
    if ((attribute & 0x80) != 0) {
        out += ";5";
    }
    out += 'm';
    attribute_ = attribute;
}

void CellEncoder::SetBackgroundOf(std::uint8_t attribute, std::string& out) {
    if (attribute_ < 0 ||
        Background(static_cast<std::uint8_t>(attribute_)) != Background(attribute)) {
        SetAttribute(attribute, out);
    }
}

void CellEncoder::EncodeCursor(const MemoryScreen& model, std::string& out) {
    MoveTo(model, std::min(model.CursorRow(), terminalRows_),
           std::min(model.CursorColumn(), terminalColumns_), out);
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
    // The Linux console has the PC's lower half block; elsewhere the block stands for it.
    switch (shape) {
        case CursorShape::Underline:
            return options_.linuxConsole ? "\x1b[?2c" : "\x1b[4 q";
        case CursorShape::HalfBlock:
            return options_.linuxConsole ? "\x1b[?4c" : "\x1b[2 q";
        case CursorShape::Original:
            break;
    }
    return options_.linuxConsole ? "\x1b[?0c" : "\x1b[0 q";
}

void CellEncoder::AppendGlyph(std::uint8_t byte, std::string& out) const {
    out += options_.charset.Glyph(byte);
}

std::string CellEncoder::RestoreBytes(const MemoryScreen& model) const {
    std::string bytes = CursorPosition(std::min(model.CursorRow(), terminalRows_),
                                       std::min(model.CursorColumn(), terminalColumns_));
    bytes += "\x1b[0m\x1b[?25h";
    if (shapeChanged_) {
        bytes += ShapeBytes(CursorShape::Original);
    }
    bytes += "\x1b[?7h";
    return bytes;
}
