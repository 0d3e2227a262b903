// The libvterm screen of the pseudo-terminal harness: what the program writes, read as an xterm
// reads it, and the keys an xterm sends.
#include "support/pty_session.h"

#include <vterm.h>

#include <sstream>

namespace {

// Keeps a libvterm screen in step with the program's output and encodes keys for it. Each piece
// that Pump reads comes through Took to Emulate, where libvterm updates its cells and its
// callbacks record the bell and the cursor's look. In the other direction libvterm encodes a key
// into keyBytes_, which Send writes to the program. The queries show the screen as of the last
// output taken in, and turn 1-based positions into libvterm's 0-based ones.
int ColourIndex(const VTermColor& colour) {
    // A direct RGB colour has no index and gives -1 too.
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
        !VTERM_COLOR_IS_INDEXED(&colour)) {
        return -1;
    }
    return colour.indexed.idx;
}

}  // namespace

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For example, U+00E9 gives C3 A9: its top bits, 3, go into the lead byte and its low six,
        // 29h, into the next.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct EmulatorCallbacks {
    static int Bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<PtySession*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            session->cursorVisible_ = value->boolean != 0;
        } else if (prop == VTERM_PROP_CURSORSHAPE) {
            session->cursorShape_ = value->number;
        }
        return 1;
    }
    // Key encodings and the emulator's answers to queries; only the key's bytes are kept.
    static void Output(const char* bytes, std::size_t length, void* user) {
        static_cast<PtySession*>(user)->keyBytes_.append(bytes, length);
    }
};

// The base class starts the program before the emulator exists. Nothing is lost by that, since
// output stays in the terminal until a later wait reads it.
PtySession::PtySession(Options options) : PtyProgram(options), latin1_(options.latin1) {
    vt_ = vterm_new(options.rows, options.columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm keeps the pointer to this table, so it must outlive the constructor. All sessions
    // share it, and the user pointer tells them apart.
    static VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = EmulatorCallbacks::SetTermProp;
        c.bell = EmulatorCallbacks::Bell;
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // Follows the setting of the callbacks, so the cursor properties that the reset sets reach
    // this session.
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(vt_, EmulatorCallbacks::Output, this);
}

PtySession::~PtySession() { vterm_free(vt_); }

bool PtySession::WaitForRow(int row, std::string_view text, int timeoutMs) {
    // RowText drops trailing blanks, so a text that ends in one never matches.
    return WaitFor([&] { return RowText(row) == text; }, timeoutMs);
}

std::string PtySession::ScreenText() const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::ostringstream text;
    for (int row = 1; row <= rows; ++row) {
        text << (row < 10 ? " " : "") << row << "|" << RowText(row) << "\n";
    }
    text << "cursor at row " << CursorRow() << ", column " << CursorColumn()
         << (cursorVisible_ ? "" : ", hidden") << "\n";
    return text.str();
}

// A Latin-1 byte is the code point of the same number, which the emulator takes as UTF-8.
void PtySession::Emulate(std::string_view bytes) {
    if (!latin1_) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        return;
    }
    std::string utf8;
    for (char c : bytes) {
        // Without the cast a signed char such as E9h would become a huge code point instead of
        // U+00E9.
        AppendUtf8(static_cast<unsigned char>(c), utf8);
    }
    vterm_input_write(vt_, utf8.data(), utf8.size());
}

void PtySession::SendKey(VTermKey key, VTermModifier modifiers) {
    // Drops the emulator's answers to queries gathered since the last key, which would otherwise
    // be sent along with this one.
    keyBytes_.clear();
    // The encoding follows modes the program has set, such as application cursor keys, so its
    // output must have been taken in first.
    vterm_keyboard_key(vt_, key, modifiers);
    Send(keyBytes_);
}

void PtySession::SendChar(char32_t c, VTermModifier modifiers) {
    keyBytes_.clear();
    vterm_keyboard_unichar(vt_, c, modifiers);
    Send(keyBytes_);
}

void PtySession::Type(std::string_view text) {
    keyBytes_.clear();
    for (char c : text) {
        // Each byte is taken as one code point, so a character beyond ASCII held as UTF-8 needs
        // SendChar.
        vterm_keyboard_unichar(vt_, static_cast<unsigned char>(c), VTERM_MOD_NONE);
    }
    Send(keyBytes_);
}

void PtySession::Resize(int rows, int columns) {
    // No output is read between the two calls, so what the program redraws for the new size meets
    // an emulator already resized.
    SetWindowSize(rows, columns);
    vterm_set_size(vt_, rows, columns);
}

char32_t PtySession::CharAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    // Only the base character; combining marks are in the elements after it.
    return cell.chars[0];
}

std::string PtySession::RowText(int row) const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string text;
    for (int column = 1; column <= columns; ++column) {
        char32_t c = CharAt(row, column);
        AppendUtf8(c == 0 ? U' ' : c, text);
    }
    // In a blank row the search gives npos, and adding 1 wraps it to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int PtySession::Foreground(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return ColourIndex(cell.fg);
}

int PtySession::Background(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return ColourIndex(cell.bg);
}

bool PtySession::Reverse(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.reverse != 0;
}

int PtySession::CursorRow() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.row + 1;
}

int PtySession::CursorColumn() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.col + 1;
}

bool PtySession::ProbeAutowrap() {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    // Clears row 2, then writes x in the last column of row 1. With autowrap y lands at the start
    // of row 2; without it y overwrites x.
    std::string probe = "\x1b[2H\x1b[2K\x1b[1;" + std::to_string(columns) + "Hxy";
    // Goes straight to the emulator, so neither the program nor Bytes() sees the probe.
    vterm_input_write(vt_, probe.data(), probe.size());
    return CharAt(2, 1) == U'y';
}
