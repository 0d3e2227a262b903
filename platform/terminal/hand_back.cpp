// The bytes that hand the terminal back.
#include "platform/terminal/hand_back.h"

namespace {

constexpr std::uint8_t kPlain = 0x07;

}  // namespace

const std::string& HandBack::Bytes(const VtWriter& writer, Place cursor,
                                   std::optional<Place> lastText, bool afterSent) {
    Built& built = built_[afterSent ? 1 : 0];
    Inputs inputs{writer.State(), cursor, lastText};
    if (built.inputs != inputs) {
        built.bytes.clear();
        Build(writer, inputs, afterSent, built.bytes);
        built.inputs = inputs;
    }
    return built.bytes;
}

void HandBack::Build(const VtWriter& writer, const Inputs& inputs, bool afterSent,
                     std::string& out) const {
    const TerminalState& terminal = inputs.terminal;
    Place cursor = inputs.cursor;
    bool resetMargins =
        terminal.marginsChanged && (!afterSent || terminal.margins != Margins{1, terminal.rows});
    if (resetMargins) {
        out += "\x1b[r";  // it homes the cursor
    }
    if (!afterSent || resetMargins || terminal.row != cursor.row ||
        terminal.column != cursor.column) {
        AppendCursorPosition(cursor.row, cursor.column, out);
    }
    if (!afterSent || colour_ || terminal.attribute != kPlain) {
        out += "\x1b[m";
    }
    AppendEraseBelow(inputs, out);
    if (!afterSent || terminal.cursorVisible != true) {
        out += "\x1b[?25h";
    }
    if (terminal.shapeChanged && (!afterSent || terminal.shape != CursorShape::Original)) {
        writer.AppendShape(CursorShape::Original, out);
    }
    if (terminal.cursorColourChanged) {
        out += kOwnCursorColour;
    }
    if (!afterSent || terminal.autowrapOff) {
        out += "\x1b[?7h";
    }
}

// The run leaves its black cells behind; the shell that follows writes in the terminal's own
// colours, and its cursor would not show on them. So, with the colours just reset, the screen is
// erased from the cursor when nothing follows it, or else from the row below the last one that
// holds text (a signal may end the run with the cursor inside a line): the dialogue's rows stay.
void HandBack::AppendEraseBelow(const Inputs& inputs, std::string& out) const {
    if (!colour_ || !inputs.lastText) {
        return;
    }
    Place last = *inputs.lastText;
    Place cursor = inputs.cursor;
    if (last.row < cursor.row || (last.row == cursor.row && last.column < cursor.column)) {
        out += "\x1b[J";
    } else if (last.row < inputs.terminal.rows) {
        AppendCursorPosition(last.row + 1, 1, out);
        out += "\x1b[J";
        AppendCursorPosition(cursor.row, cursor.column, out);
    }
}
