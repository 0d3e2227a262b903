// The strict terminal model: the encoder's sequences played on its cells, and its cells compared
// with the grid's.
#include "support/terminal_model.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/terminal/cp437.h"

namespace {

// A fault found while playing or comparing: it ends that flush or that comparison, where it is
// reported with its place.
struct Fault {
    std::string what;
};

[[noreturn]] void Fail(std::string what) { throw Fault{std::move(what)}; }

void Check(bool holds, const char* what) {
    if (!holds) {
        Fail(what);
    }
}

// PC colour numbers (blue 1, red 4) as ANSI colour numbers (red 1, blue 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool Displayable(std::string_view glyph) {
    if (glyph.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < glyph.size(); ++i) {
        auto byte = static_cast<std::uint8_t>(glyph[i]);
        bool c1 =
            byte == 0xC2 && i + 1 < glyph.size() && static_cast<std::uint8_t>(glyph[i + 1]) < 0xA0;
        if (byte < 0x20 || byte == 0x7F || c1) {
            return false;
        }
    }
    return true;
}

std::string ExpectedGlyph(std::uint8_t byte, bool utf8) {
    if (!utf8) {
        return std::string(1, byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '?');
    }
    std::string_view glyph = Cp437ToUtf8(byte);
    return Displayable(glyph) ? std::string(glyph) : std::string("?");
}

// Parameters of a sequence as numbers; an absent one is -1.
std::vector<int> Numbers(std::string_view parameters) {
    std::vector<int> numbers{-1};
    for (char c : parameters) {
        if (c == ';') {
            numbers.push_back(-1);
        } else {
            Check(c >= '0' && c <= '9', "sequence parameters are decimal numbers");
            int& n = numbers.back();
            n = (n < 0 ? 0 : n * 10) + (c - '0');
            Check(n < 1000, "sequence parameters are small");
        }
    }
    return numbers;
}

int Or(int n, int absent) { return n < 0 ? absent : n; }

int Clamp(int n, int low, int high) { return n < low ? low : n > high ? high : n; }

// The bytes of a Shown's fields, set in a word: the fields that count in a comparison.
std::uint64_t FieldBits(std::size_t offset, std::size_t size) {
    std::uint64_t bits = 0;
    for (std::size_t i = offset; i < offset + size; ++i) {
        bits |= std::uint64_t{0xFF} << (8 * i);
    }
    return bits;
}

// Up to the first eight bytes, those outside printable ASCII as \xNN: where a flush broke.
std::string Excerpt(std::string_view bytes) {
    std::string excerpt;
    for (char c : bytes.substr(0, 8)) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            excerpt += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            excerpt += hex;
        }
    }
    return excerpt;
}

std::string Place(int row, int column) {
    return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

// A field of a cell that the terminal shows otherwise than the grid holds it.
std::string Differs(const char* field, const std::string& shown, const std::string& held) {
    return std::string(field) + " " + shown + " where the grid holds " + held;
}

std::string SgrFigure(int n) { return n < 0 ? "none" : "SGR " + std::to_string(n); }

std::string OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

TerminalModel::TerminalModel(Reporter report, int rows, int columns, bool utf8, bool linuxConsole,
                             bool backgroundErase, bool colour)
    : report_(std::move(report)) {
    Reset(rows, columns, utf8, linuxConsole, backgroundErase, colour);
}

void TerminalModel::Reset(int rows, int columns, bool utf8, bool linuxConsole, bool backgroundErase,
                          bool colour) {
    rows_ = rows;
    columns_ = columns;
    utf8_ = utf8;
    linuxConsole_ = linuxConsole;
    backgroundErase_ = backgroundErase;
    colour_ = colour;
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns),
                  Shown{Pack("#"), -1, -1, false, false});
    written_.assign(static_cast<std::size_t>(rows), 1);
    lastRowShift_ = 0;
    lastColumnShift_ = 0;
    expected_ = ExpectedGlyphs(utf8);
    expectedCells_ = ExpectedCellsOf(utf8, colour);
    SetMasks();
    row_ = 1;
    column_ = 1;
    top_ = 1;
    bottom_ = rows;
    foreground_ = -1;
    background_ = -1;
    blink_ = false;
    reverse_ = false;
    sgrSet_ = false;
    autowrap_ = true;
    cursorVisible_ = true;
    shape_ = CursorShape::Original;
    bells = 0;
}

void TerminalModel::Play(std::string_view bytes) {
    std::size_t i = 0;
    try {
        while (i < bytes.size()) {
            auto byte = static_cast<std::uint8_t>(bytes[i]);
            if (byte == 0x1B) {
                i = Escape(bytes, i);
            } else if (byte == 0x07) {
                ++bells;
                ++i;
            } else if (byte == '\r') {
                column_ = 1;
                ++i;
            } else if (byte == '\n') {
                LineFeedInRegion();  // the run's modes add no CR to it
                ++i;
            } else {
                Check(byte >= 0x20 && byte != 0x7F, "no raw control byte reaches the terminal");
                i = Glyph(bytes, i);
            }
        }
    } catch (const Fault& fault) {
        report_("byte " + std::to_string(i) + " of the flush (" + Excerpt(bytes.substr(i)) +
                "): " + fault.what);
    }
}

void TerminalModel::Compare(const MemoryScreen& model, int rowShift, int columnShift) {
    CompareRows(model, false, rowShift, columnShift);
}

void TerminalModel::CompareChanged(const MemoryScreen& model, int rowShift, int columnShift) {
    CompareRows(model, true, rowShift, columnShift);
}

TerminalModel::Packed TerminalModel::Pack(std::string_view glyph) {
    Packed packed = 0;
    for (char c : glyph) {
        packed = (packed << 8) | static_cast<std::uint8_t>(c);
    }
    return packed;
}

std::string TerminalModel::Unpack(Packed glyph) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (auto byte = static_cast<char>(glyph >> shift); byte != 0) {
            bytes += byte;
        }
    }
    return '"' + bytes + '"';
}

// The glyph each byte must show, packed, by the terminal's character set; built once.
const TerminalModel::Packed* TerminalModel::ExpectedGlyphs(bool utf8) {
    static const auto tables = [] {
        std::array<std::array<Packed, 256>, 2> packed{};
        for (int byte = 0; byte < 256; ++byte) {
            for (bool set : {false, true}) {
                packed[set][static_cast<std::size_t>(byte)] =
                    Pack(ExpectedGlyph(static_cast<std::uint8_t>(byte), set));
            }
        }
        return packed;
    }();
    return tables[utf8].data();
}

// Every write goes through here, so the rows written since the last compare are known.
TerminalModel::Shown& TerminalModel::At(int row, int column) {
    written_[static_cast<std::size_t>(row - 1)] = 1;
    return cells_[(row - 1) * columns_ + (column - 1)];
}

std::size_t TerminalModel::Glyph(std::string_view bytes, std::size_t i) {
    auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length = 1;
    if (lead >= 0x80) {
        Check(utf8_, "a terminal that is not UTF-8 gets no byte from 80h on");
        length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        Check(lead >= 0xC2 && lead <= 0xF4 && i + length <= bytes.size(),
              "a glyph is one whole UTF-8 character");
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<std::uint8_t>(bytes[i + k]);
            Check(next >= 0x80 && next <= 0xBF, "a glyph is one whole UTF-8 character");
        }
        Check(!(lead == 0xC2 && static_cast<std::uint8_t>(bytes[i + 1]) < 0xA0),
              "no C1 control reaches the terminal");
    }
    Check(!autowrap_ || column_ < columns_, "the last column is written with autowrap off");
    Check(colour_ ? foreground_ >= 0 && background_ >= 0 : sgrSet_,
          "glyphs are drawn in colours set first");
    At(row_, column_) =
        Shown{Pack(bytes.substr(i, length)), foreground_, background_, blink_, reverse_};
    if (column_ < columns_) {
        ++column_;
    }
    return i + length;
}

// Blanks in the current background, or in the terminal's own without background erase; in the
// terminal's own text colour either way, as an erase leaves it.
TerminalModel::Shown TerminalModel::Blank() const {
    return Shown{' ', -1, backgroundErase_ ? background_ : std::int8_t{-1}, false, false};
}

void TerminalModel::Erase(int row, int from, int to) {
    if (from <= to) {
        Shown* cells = &At(row, from);
        std::fill(cells, cells + (to - from + 1), Blank());
    }
}

// ICH (count > 0) and DCH (count < 0) at the cursor, up to the right edge.
void TerminalModel::Shift(int count) {
    if (count > 0) {
        for (int column = columns_; column >= column_; --column) {
            At(row_, column) = column - count >= column_ ? At(row_, column - count) : Blank();
        }
    } else {
        for (int column = column_; column <= columns_; ++column) {
            At(row_, column) = column - count <= columns_ ? At(row_, column - count) : Blank();
        }
    }
}

void TerminalModel::LineFeedInRegion() {
    if (row_ != bottom_) {
        row_ = row_ < rows_ ? row_ + 1 : row_;
        return;
    }
    for (int row = top_; row < bottom_; ++row) {
        for (int column = 1; column <= columns_; ++column) {
            At(row, column) = At(row + 1, column);
        }
    }
    Erase(bottom_, 1, columns_);
}

std::size_t TerminalModel::Escape(std::string_view bytes, std::size_t i) {
    Check(i + 1 < bytes.size(), "a flush never ends inside a sequence");
    if (bytes[i + 1] == 'D') {
        LineFeedInRegion();
        return i + 2;
    }
    if (bytes[i + 1] == ']') {
        return CursorColour(bytes, i);
    }
    Check(bytes[i + 1] == '[', "ESC starts only CSI and IND");
    std::size_t end = i + 2;
    while (end < bytes.size() && bytes[end] >= 0x20 && bytes[end] <= 0x3F) {
        ++end;
    }
    Check(end < bytes.size(), "a flush never ends inside a sequence");
    auto final = static_cast<std::uint8_t>(bytes[end]);
    Check(final >= 0x40 && final <= 0x7E, "a sequence ends in a final byte");
    std::string_view body = bytes.substr(i + 2, end - i - 2);
    Csi(body, static_cast<char>(final));
    return end + 1;
}

// OSC 12 with the PC's light grey, or OSC 112, each ended by BEL: the cursor's colour, which
// shows in no cell.
std::size_t TerminalModel::CursorColour(std::string_view bytes, std::size_t i) {
    std::size_t end = bytes.find('\a', i);
    Check(end != std::string_view::npos, "an OSC ends in BEL within its flush");
    std::string_view body = bytes.substr(i + 2, end - i - 2);
    Check(colour_ && (body == "12;#aaaaaa" || body == "112"),
          "the only OSC is the cursor colour's, with colours on");
    return end + 1;
}

void TerminalModel::CompareRows(const MemoryScreen& model, bool changedOnly, int rowShift,
                                int columnShift) {
    try {
        CompareCells(model, changedOnly, rowShift, columnShift);
        CompareCursor(model, rowShift, columnShift);
    } catch (const Fault& fault) {
        report_(fault.what);
    }
}

void TerminalModel::CompareCells(const MemoryScreen& model, bool changedOnly, int rowShift,
                                 int columnShift) {
    bool all = !changedOnly || rowShift != lastRowShift_ || columnShift != lastColumnShift_;
    int rows = std::min(model.Rows() - rowShift, rows_);
    int columns = std::min(model.Columns() - columnShift, columns_);
    for (int row = 1; row <= rows; ++row) {
        bool changed = all || written_[static_cast<std::size_t>(row - 1)] != 0 ||
                       model.RowChanged(row + rowShift);
        if (!changed) {
            continue;
        }
        const Cell* cells = model.RowCells(row + rowShift) + columnShift;
        const Shown* terminal = cells_.data() + static_cast<std::ptrdiff_t>(row - 1) * columns_;
        for (int column = 0; column < columns; ++column) {
            CompareCell(cells[column], terminal[column], row, column + 1);
        }
    }
    written_.assign(written_.size(), 0);
    lastRowShift_ = rowShift;
    lastColumnShift_ = columnShift;
}

void TerminalModel::CompareCursor(const MemoryScreen& model, int rowShift, int columnShift) {
    int cursorRow = model.CursorRow() - rowShift;
    int cursorColumn = model.CursorColumn() - columnShift;
    Check(cursorRow >= 1 && cursorRow <= rows_ && cursorColumn >= 1 && cursorColumn <= columns_,
          "the view holds the cursor");
    if (row_ != cursorRow || column_ != cursorColumn) {
        Fail("the terminal's cursor stands at " + Place(row_, column_) +
             " where the grid's is at " + Place(cursorRow, cursorColumn));
    }
    Check(cursorVisible_ == model.CursorVisible(), "the terminal shows the cursor as the model");
    Check(shape_ == model.Shape(), "the terminal's cursor has the model's shape");
    if (colour_ && model.CursorVisible() && model.Shape() != CursorShape::Original) {
        CompareField(cursorColumn, std::min(model.Columns() - columnShift, columns_));
    }
}

// A terminal may draw its cursor in the text colour of the cell under it: from the input cursor
// (visible, in one of the program's shapes) to the row's end, the input field, every cell was
// written in a foreground that shows on its background, blanks too.
void TerminalModel::CompareField(int cursorColumn, int columns) const {
    for (int column = cursorColumn; column <= columns; ++column) {
        const Shown& shown = cells_[(row_ - 1) * columns_ + (column - 1)];
        if (shown.foreground < 90 &&
            (shown.foreground < 30 || shown.foreground - 30 == shown.background - 40)) {
            Fail("the input field's cell at " + Place(row_, column) +
                 " is written in a foreground that does not show: " + SgrFigure(shown.foreground) +
                 " on " + SgrFigure(shown.background));
        }
    }
}

// A shown cell's bytes as one word, for comparing a whole cell at once.
std::uint64_t TerminalModel::Word(const Shown& shown) {
    std::uint64_t word = 0;
    std::memcpy(&word, &shown, sizeof word);
    return word;
}

// What the terminal must show for a cell of the model, by byte and attribute (byte * 256 +
// attribute), as Word gives it: the same figures CellDifference names, each where it counts, with
// the fields that do not count left to the masks.
std::vector<std::uint64_t> TerminalModel::ExpectedCells(bool utf8, bool colour) {
    const Packed* glyphs = ExpectedGlyphs(utf8);
    std::vector<std::uint64_t> cells(std::size_t{256} * 256);
    for (int byte = 0; byte < 256; ++byte) {
        for (int attribute = 0; attribute < 256; ++attribute) {
            int foreground = attribute & 0x0F;
            int background = (attribute >> 4) & 7;
            Shown shown{glyphs[byte], -1, -1, (attribute & 0x80) != 0, background != 0};
            if (colour) {
                shown.foreground =
                    static_cast<std::int8_t>((foreground < 8 ? 30 : 90) + kAnsi[foreground & 7]);
                shown.background = static_cast<std::int8_t>(40 + kAnsi[background]);
                shown.reverse = false;
            }
            cells[static_cast<std::size_t>(byte) * 256 + static_cast<std::size_t>(attribute)] =
                Word(shown);
        }
    }
    return cells;
}

// The table of ExpectedCells for the terminal's character set and colours, built once.
const std::uint64_t* TerminalModel::ExpectedCellsOf(bool utf8, bool colour) {
    static std::array<std::vector<std::uint64_t>, 4> tables;
    std::vector<std::uint64_t>& table = tables[(utf8 ? 2 : 0) + (colour ? 1 : 0)];
    if (table.empty()) {
        table = ExpectedCells(utf8, colour);
    }
    return table.data();
}

// The fields that count for a non-blank cell (index 0) and a blank one (1): a blank shows only its
// background, and with colours reverse video is never used.
void TerminalModel::SetMasks() {
    static_assert(sizeof(Shown) == 8, "a shown cell is one word");
    std::uint64_t glyph = FieldBits(offsetof(Shown, glyph), sizeof(Packed));
    std::uint64_t foreground = FieldBits(offsetof(Shown, foreground), 1);
    std::uint64_t background = FieldBits(offsetof(Shown, background), 1);
    std::uint64_t blink = FieldBits(offsetof(Shown, blink), 1);
    std::uint64_t reverse = FieldBits(offsetof(Shown, reverse), 1);
    if (colour_) {
        masks_ = {glyph | foreground | background | blink, glyph | background};
    } else {
        masks_ = {glyph | foreground | background | blink | reverse,
                  glyph | foreground | background | reverse};
    }
}

// Whether the terminal shows the model's cell at the terminal's row and column: at once where it
// does, else field by field, which names what differs.
void TerminalModel::CompareCell(Cell cell, const Shown& shown, int row, int column) const {
    std::size_t index = std::size_t{cell.byte} * 256 + cell.attribute;
    std::uint64_t mask = masks_[cell.byte == ' ' ? 1 : 0];
    if (((Word(shown) ^ expectedCells_[index]) & mask) == 0) {
        return;
    }
    Fail(Place(row, column) + " of the terminal shows " + CellDifference(cell, shown));
}

// The first field of the cell that the terminal shows otherwise, as the masks count them: without
// colours, every colour shows as none and a coloured background as reverse video; a blank shows
// no blink, and with colours no foreground either.
std::string TerminalModel::CellDifference(Cell cell, const Shown& shown) const {
    if (shown.glyph != expected_[cell.byte]) {
        return Differs("the glyph", Unpack(shown.glyph), Unpack(expected_[cell.byte]));
    }
    int foreground = cell.attribute & 0x0F;
    int background = (cell.attribute >> 4) & 7;
    bool blink = (cell.attribute & 0x80) != 0;
    bool blank = cell.byte == ' ';
    int heldForeground = colour_ ? (foreground < 8 ? 30 : 90) + kAnsi[foreground & 7] : -1;
    int heldBackground = colour_ ? 40 + kAnsi[background] : -1;
    if (shown.background != heldBackground) {
        return Differs("the background", SgrFigure(shown.background), SgrFigure(heldBackground));
    }
    if ((!colour_ || !blank) && shown.foreground != heldForeground) {
        return Differs("the foreground", SgrFigure(shown.foreground), SgrFigure(heldForeground));
    }
    if (!blank && shown.blink != blink) {
        return Differs("blink", OnOff(shown.blink), OnOff(blink));
    }
    if (!colour_ && shown.reverse != (background != 0)) {
        return Differs("reverse video", OnOff(shown.reverse), OnOff(background != 0));
    }
    return "a cell that its fields do not tell apart";
}

// DECSCUSR 4, 2, or any other style, the user's own (0 where the terminal named none), or the
// Linux console's ?2, ?4, ?0: underline, half block, the user's own.
void TerminalModel::Shape(char number, bool linuxForm) {
    Check(linuxForm == linuxConsole_, "the cursor shape is set in the terminal's own form");
    char underline = linuxForm ? '2' : '4';
    char halfBlock = linuxForm ? '4' : '2';
    if (number == underline) {
        shape_ = CursorShape::Underline;
    } else if (number == halfBlock) {
        shape_ = CursorShape::HalfBlock;
    } else {
        Check(linuxForm ? number == '0' : number >= '0' && number <= '6',
              "a cursor shape the encoder knows");
        shape_ = CursorShape::Original;
    }
}

void TerminalModel::Csi(std::string_view body, char final) {
    if (final == 'h' || final == 'l') {
        bool on = final == 'h';
        if (body == "?25") {
            cursorVisible_ = on;
        } else {
            Check(body == "?7", "only the cursor and autowrap modes are switched");
            autowrap_ = on;
        }
        return;
    }
    if (final == 'q') {
        Check(body.size() == 2 && body[1] == ' ', "DECSCUSR has one parameter and SP");
        Shape(body[0], false);
        return;
    }
    if (final == 'c') {
        Check(body.size() == 2 && body[0] == '?', "the Linux cursor has one parameter");
        Shape(body[1], true);
        return;
    }
    std::vector<int> n = Numbers(body);
    switch (final) {
        case 'H':
            Check(n.size() <= 2, "CUP has at most two parameters");
            row_ = Clamp(Or(n[0], 1), 1, rows_);
            column_ = Clamp(n.size() > 1 ? Or(n[1], 1) : 1, 1, columns_);
            return;
        case 'G':
            column_ = Clamp(Or(n[0], 1), 1, columns_);
            return;
        case 'C':
            column_ = Clamp(column_ + Or(n[0], 1), 1, columns_);
            return;
        case 'D':
            column_ = Clamp(column_ - Or(n[0], 1), 1, columns_);
            return;
        case '@':
        case 'P':
            Check(n.size() == 1, "ICH and DCH have one count");
            Shift(final == '@' ? Or(n[0], 1) : -Or(n[0], 1));
            return;
        case 'K':
            Check(Or(n[0], 0) == 0 && n.size() == 1, "EL erases to the end of the row");
            Erase(row_, column_, columns_);
            return;
        case 'J':
            Check(n[0] == 2 && n.size() == 1, "ED erases the whole screen");
            for (int row = 1; row <= rows_; ++row) {
                Erase(row, 1, columns_);
            }
            return;
        case 'r':
            if (n.size() == 1 && n[0] < 0) {
                top_ = 1;
                bottom_ = rows_;
            } else {
                Check(n.size() == 2 && n[0] >= 1 && n[0] < n[1] && n[1] <= rows_,
                      "DECSTBM sets a region inside the terminal");
                top_ = n[0];
                bottom_ = n[1];
            }
            row_ = 1;
            column_ = 1;
            return;
        case 'm':
            Sgr(n);
            return;
        default:
            Check(false, "only the encoder's own sequences reach the terminal");
    }
}

void TerminalModel::Sgr(const std::vector<int>& n) {
    sgrSet_ = true;
    for (int p : n) {
        bool colourCode = (p >= 30 && p <= 37) || (p >= 90 && p <= 97) || (p >= 40 && p <= 47);
        Check(colour_ || !colourCode, "no colour is sent when colours are off");
        Check(colour_ || p <= 0 || p == 5 || p == 25 || p == 7 || p == 27,
              "without colours SGR sets reverse video and blink only");
        if (p <= 0) {
            foreground_ = -1;
            background_ = -1;
            blink_ = false;
            reverse_ = false;
        } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
            foreground_ = static_cast<std::int8_t>(p);
        } else if (p >= 40 && p <= 47) {
            background_ = static_cast<std::int8_t>(p);
        } else if (p == 7 || p == 27) {
            reverse_ = p == 7;
        } else {
            Check(p == 5 || p == 25, "SGR sets colours and blink only");
            blink_ = p == 5;
        }
    }
}
