// The terminal's state as sent, and the bytes that change it.
#include "platform/terminal/vt_writer.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kDefaultRows = 25;
constexpr int kDefaultColumns = 80;

constexpr std::uint8_t kBlink = 0x80;

// PC colour order (blue is 1, red is 4) to ANSI order (red is 1, blue is 4).
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

int Background(std::uint8_t attribute) { return (attribute >> 4) & 0x07; }

int Digits(int n) {
    int digits = 1;
    for (; n >= 10; n /= 10) {
        ++digits;
    }
    return digits;
}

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

int CsiLength(int n) { return 3 + (n != 1 ? Digits(n) : 0); }

int CursorPositionLength(int row, int column) {
    if (row == 1 && column == 1) {
        return 3;
    }
    return 3 + Digits(row) + (column != 1 ? 1 + Digits(column) : 0);
}

}  // namespace

void AppendCursorPosition(int row, int column, std::string& out) {
    out += "\x1b[";
    if (row != 1 || column != 1) {
        AppendNumber(row, out);
        if (column != 1) {
            out += ';';
            AppendNumber(column, out);
        }
    }
    out += 'H';
}

VtWriter::VtWriter(const TerminalOptions& options) : options_(options) {
    state_.originalStyle = options.defaultCursorStyle;
}

void VtWriter::Resize(int rows, int columns) {
    state_.rows = rows > 0 ? rows : kDefaultRows;
    state_.columns = columns > 0 ? columns : kDefaultColumns;
}

void VtWriter::Forget() {
    state_.autowrapOff = false;
    state_.margins.reset();
    state_.row.reset();
    state_.column.reset();
    state_.attribute.reset();
    state_.cursorVisible.reset();
    state_.shape.reset();
    state_.cursorColourSet = false;  // after a stop the shell may have set it back
}

// A terminal given the user's shape before it named its style has the wrong one: it is sent
// again with the next flush, or with the end.
void VtWriter::SetOriginalCursorStyle(int style) {
    if (style == 1) {
        style = 0;
    }
    if (style != state_.originalStyle && state_.shapeChanged &&
        state_.shape == CursorShape::Original) {
        state_.shape.reset();
    }
    state_.originalStyle = style;
}

void VtWriter::SetRunModes(std::string& out) {
    if (!state_.autowrapOff) {
        out += "\x1b[?7l";
        state_.autowrapOff = true;
    }
    if (options_.cursorColour && !state_.cursorColourSet) {
        out += kCursorColour;
        state_.cursorColourSet = true;
        state_.cursorColourChanged = true;
    }
}

// Margins reset: line feeds then move down to the bottom row.
void VtWriter::ClearScreen(std::string& out) {
    out += "\x1b[2J\x1b[r";
    state_.margins = Margins{1, state_.rows};
    state_.row = 1;
    state_.column = 1;
}

void VtWriter::MoveTo(int row, int column, std::string& out) {
    bool rowKnown = state_.row == row;
    if (rowKnown && state_.column == column) {
        return;
    }
    enum class Way { Position, Relative, Column, LineFeeds };
    Way way = Way::Position;
    int best = CursorPositionLength(row, column);
    auto consider = [&](Way other, int length) {
        if (length < best) {
            way = other;
            best = length;
        }
    };
    if (rowKnown) {
        if (state_.column) {
            consider(Way::Relative, CsiLength(column > *state_.column ? column - *state_.column
                                                                      : *state_.column - column));
        }
        consider(Way::Column, CsiLength(column));
    }
    if (state_.row && row >= *state_.row && LineFeedsReach(row)) {
        consider(Way::LineFeeds,
                 1 + (row - *state_.row) + (column > 1 ? CsiLength(column - 1) : 0));
    }
    switch (way) {
        case Way::Position:
            AppendCursorPosition(row, column, out);
            break;
        case Way::Relative:
            AppendCsi(column > *state_.column ? column - *state_.column : *state_.column - column,
                      column > *state_.column ? 'C' : 'D', out);
            break;
        case Way::Column:
            AppendCsi(column, 'G', out);
            break;
        case Way::LineFeeds:
            out += '\r';
            out.append(static_cast<std::size_t>(row - *state_.row), '\n');
            if (column > 1) {
                AppendCsi(column - 1, 'C', out);
            }
            break;
    }
    state_.row = row;
    state_.column = column;
}

// Line feeds move the cursor down without scrolling until the bottom margin, or below the
// margins until the terminal's last row.
bool VtWriter::LineFeedsReach(int row) const {
    if (!state_.margins) {
        return false;
    }
    int bottom = state_.margins->bottom;
    return row <= (*state_.row <= bottom ? bottom : state_.rows);
}

void VtWriter::SetAttribute(std::uint8_t attribute, std::string& out) {
    if (state_.attribute == attribute) {
        return;
    }
    std::optional<std::uint8_t> known = state_.attribute;
    std::uint8_t previous = known.value_or(0);
    state_.attribute = attribute;
    std::size_t start = out.size();
    out += "\x1b[";
    bool first = true;
    if (!known) {
        AppendParameter(0, first, out);
    }
    if (options_.colour) {
        if (!known || ForegroundCode(previous) != ForegroundCode(attribute)) {
            AppendParameter(ForegroundCode(attribute), first, out);
        }
        if (!known || Background(previous) != Background(attribute)) {
            AppendParameter(BackgroundCode(attribute), first, out);
        }
    } else if ((Background(previous) != 0) != (Background(attribute) != 0)) {
        AppendParameter(Background(attribute) != 0 ? 7 : 27, first, out);
    }
    if ((previous & kBlink) != (attribute & kBlink)) {
        AppendParameter((attribute & kBlink) != 0 ? 5 : 25, first, out);
    }
    std::string_view parameters = std::string_view(out).substr(start + 2);
    if (parameters.empty()) {
        out.resize(start);  // a change that does not show
        return;
    }
    if (parameters == "0") {
        out.resize(start + 2);
    }
    out += 'm';
}

std::uint8_t VtWriter::BlankLook(std::uint8_t attribute) const {
    if (!state_.attribute) {
        return attribute;
    }
    return static_cast<std::uint8_t>((*state_.attribute & 0x8F) | (attribute & 0x70));
}

void VtWriter::Put(std::uint8_t byte, std::string& out) {
    out += options_.charset.Glyph(byte);
    if (state_.column) {
        state_.column =
            *state_.column < state_.columns ? std::optional(*state_.column + 1) : std::nullopt;
    }
}

void VtWriter::InsertCharacters(int count, std::string& out) { AppendCsi(count, '@', out); }

void VtWriter::DeleteCharacters(int count, std::string& out) { AppendCsi(count, 'P', out); }

void VtWriter::ScrollUp(int top, int bottom, std::string& out) {
    if (state_.margins != Margins{top, bottom}) {
        if (top == 1 && bottom == state_.rows) {
            out += "\x1b[r";
        } else {
            out += "\x1b[";
            AppendNumber(top, out);
            out += ';';
            AppendNumber(bottom, out);
            out += 'r';
            state_.marginsChanged = true;
        }
        state_.margins = Margins{top, bottom};
        state_.row = 1;  // setting the margins homes the cursor
        state_.column = 1;
    }
    if (state_.row != bottom) {
        MoveTo(bottom, 1, out);
    }
    // A line feed in column 1 stays there even where the terminal adds a CR to it.
    out += state_.column == 1 ? "\n"
                              : "\x1b"
                                "D";
}

void VtWriter::HideCursor(std::string& out) {
    if (state_.cursorVisible != false) {
        out += "\x1b[?25l";
        state_.cursorVisible = false;
    }
}

void VtWriter::ShowCursor(std::string& out) {
    if (state_.cursorVisible != true) {
        out += "\x1b[?25h";
        state_.cursorVisible = true;
    }
}

void VtWriter::SetShape(CursorShape shape, std::string& out) {
    if (state_.shape == shape) {
        return;
    }
    if (shape != CursorShape::Original || state_.shapeChanged) {
        AppendShape(shape, out);
    }
    state_.shapeChanged = state_.shapeChanged || shape != CursorShape::Original;
    state_.shape = shape;
}

// The Linux console has the PC's lower half block; elsewhere the block stands for it, and where
// the underline would not show, the blinking block stands for the block.
void VtWriter::AppendShape(CursorShape shape, std::string& out) const {
    switch (shape) {
        case CursorShape::Underline:
            if (options_.linuxConsole) {
                out += "\x1b[?2c";
            } else {
                out += options_.blockCursors ? "\x1b[2 q" : "\x1b[4 q";
            }
            return;
        case CursorShape::HalfBlock:
            if (options_.linuxConsole) {
                out += "\x1b[?4c";
            } else {
                out += options_.blockCursors ? "\x1b[1 q" : "\x1b[2 q";
            }
            return;
        case CursorShape::Original:
            break;
    }
    if (options_.linuxConsole) {
        out += "\x1b[?0c";
        return;
    }
    out += "\x1b[";
    AppendNumber(state_.originalStyle, out);
    out += " q";
}
