// Fuzzes the key decoder and the line editor together, as a terminal drives them: arbitrary
// bytes from the terminal become key events that edit lines on a screen in memory, and every
// flush of that screen is encoded into terminal bytes and played on a small terminal model.
//
// The input: five option bytes, then the terminal's bytes.
//   0: bit 0 the keys are not UTF-8, bit 1 the screen is not UTF-8, bit 2 the Linux console,
//      bits 3-4 the terminal's size: not reported, 24x80, 25x80, 20x40
//   1: the row of the first prompt, 1 + n % 24
//   2: the length of the first prompt, n % 81
//   3: the bytes read from the terminal at a time, 1 to 255; 0 all at once. After 32 reads the
//      rest comes in one, since every read costs a flush that encodes the whole grid
//   4: bit k: the escape delay runs out after read k (modulo 8) when a sequence is incomplete
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/screen_output.h"
#include "console/termination.h"
#include "fakes/fake_terminal.h"
#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/key_decoder.h"

namespace {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

struct Options {
    bool keysUtf8 = true;
    bool screenUtf8 = true;
    bool linuxConsole = false;
    int reportedRows = 0;  // 0: the terminal does not report its size
    int reportedColumns = 0;
    int firstRow = 1;
    std::size_t firstPromptLength = 0;
    std::size_t chunk = 0;  // 0: everything in one read
    std::uint8_t timeoutMask = 0;
};

constexpr std::size_t kOptionBytes = 5;
constexpr int kMaxReads = 32;

Options ReadOptions(std::string_view& input) {
    std::uint8_t bytes[kOptionBytes] = {};
    for (std::size_t i = 0; i < kOptionBytes && i < input.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(input[i]);
    }
    input.remove_prefix(input.size() < kOptionBytes ? input.size() : kOptionBytes);
    constexpr int kSizes[4][2] = {{0, 0}, {24, 80}, {25, 80}, {20, 40}};
    Options options;
    options.keysUtf8 = (bytes[0] & 1) == 0;
    options.screenUtf8 = (bytes[0] & 2) == 0;
    options.linuxConsole = (bytes[0] & 4) != 0;
    options.reportedRows = kSizes[(bytes[0] >> 3) & 3][0];
    options.reportedColumns = kSizes[(bytes[0] >> 3) & 3][1];
    options.firstRow = 1 + bytes[1] % 24;
    options.firstPromptLength = bytes[2] % 81;
    options.chunk = bytes[3];
    options.timeoutMask = bytes[4];
    return options;
}

// A terminal as the encoder describes it: its cells, colours, cursor, margins and modes, driven
// by exactly the sequences the encoder may send; anything else is a fault.
class TerminalModel {
public:
    TerminalModel(int rows, int columns, bool utf8, bool linuxConsole)
        : rows_(rows),
          columns_(columns),
          utf8_(utf8),
          linuxConsole_(linuxConsole),
          cells_(static_cast<std::size_t>(rows * columns), Shown{Pack("#"), -1, -1, false}),
          bottom_(rows) {
        for (int byte = 0; byte < 256; ++byte) {
            expected_[byte] = Pack(ExpectedGlyph(static_cast<std::uint8_t>(byte)));
        }
    }

    void Play(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            auto byte = static_cast<std::uint8_t>(bytes[i]);
            if (byte == 0x1B) {
                i = Escape(bytes, i);
            } else if (byte == 0x07) {
                ++bells;
                ++i;
            } else {
                Check(byte >= 0x20 && byte != 0x7F, "no raw control byte reaches the terminal");
                i = Glyph(bytes, i);
            }
        }
    }

    // Whether the terminal shows the model's cells, cursor and cursor shape.
    void Compare(const MemoryScreen& model) const {
        int rows = model.Rows() < rows_ ? model.Rows() : rows_;
        int columns = model.Columns() < columns_ ? model.Columns() : columns_;
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= columns; ++column) {
                Cell cell = model.CellAt(row, column);
                const Shown& shown = At(row, column);
                Check(shown.glyph == expected_[cell.byte], "the terminal shows each glyph");
                Check(shown.background == 40 + kAnsi[(cell.attribute >> 4) & 7],
                      "the terminal shows each background");
                if (cell.byte != ' ') {
                    int foreground = cell.attribute & 0x0F;
                    Check(shown.foreground == (foreground < 8 ? 30 : 90) + kAnsi[foreground & 7],
                          "the terminal shows each foreground");
                    Check(shown.blink == ((cell.attribute & 0x80) != 0),
                          "the terminal shows each blink");
                }
            }
        }
        int cursorRow = model.CursorRow() < rows_ ? model.CursorRow() : rows_;
        int cursorColumn = model.CursorColumn() < columns_ ? model.CursorColumn() : columns_;
        Check(row_ == cursorRow && column_ == cursorColumn, "the terminal's cursor is the model's");
        Check(cursorVisible_ == model.CursorVisible(),
              "the terminal shows the cursor as the model");
        Check(shape_ == model.Shape(), "the terminal's cursor has the model's shape");
    }

    int bells = 0;

private:
    // A glyph's bytes, up to the four of a UTF-8 character, in one number.
    using Packed = std::uint32_t;

    struct Shown {
        Packed glyph;
        int foreground;  // SGR 30-37, 90-97; -1 when never set
        int background;  // SGR 40-47; -1 when never set
        bool blink;
    };

    // PC colour numbers (blue 1, red 4) as ANSI colour numbers (red 1, blue 4).
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

    Shown& At(int row, int column) { return cells_[(row - 1) * columns_ + (column - 1)]; }
    const Shown& At(int row, int column) const {
        return cells_[(row - 1) * columns_ + (column - 1)];
    }

    static bool Displayable(std::string_view glyph) {
        if (glyph.empty()) {
            return false;
        }
        for (std::size_t i = 0; i < glyph.size(); ++i) {
            auto byte = static_cast<std::uint8_t>(glyph[i]);
            bool c1 = byte == 0xC2 && i + 1 < glyph.size() &&
                      static_cast<std::uint8_t>(glyph[i + 1]) < 0xA0;
            if (byte < 0x20 || byte == 0x7F || c1) {
                return false;
            }
        }
        return true;
    }

    static Packed Pack(std::string_view glyph) {
        Packed packed = 0;
        for (char c : glyph) {
            packed = (packed << 8) | static_cast<std::uint8_t>(c);
        }
        return packed;
    }

    std::string ExpectedGlyph(std::uint8_t byte) const {
        if (!utf8_) {
            return std::string(1, byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '?');
        }
        std::string_view glyph = Cp437ToUtf8(byte);
        return Displayable(glyph) ? std::string(glyph) : std::string("?");
    }

    std::size_t Glyph(std::string_view bytes, std::size_t i) {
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
        Check(foreground_ >= 0 && background_ >= 0, "glyphs are drawn in colours set first");
        At(row_, column_) = Shown{Pack(bytes.substr(i, length)), foreground_, background_, blink_};
        if (column_ < columns_) {
            ++column_;
        }
        return i + length;
    }

    // Parameters of a sequence as numbers; an absent one is -1.
    static std::vector<int> Numbers(std::string_view parameters) {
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

    static int Or(int n, int absent) { return n < 0 ? absent : n; }

    int Clamp(int n, int low, int high) const { return n < low ? low : n > high ? high : n; }

    void Erase(int row, int from, int to) {
        for (int column = from; column <= to; ++column) {
            At(row, column) = Shown{' ', foreground_, background_, false};
        }
    }

    void LineFeedInRegion() {
        Check(background_ >= 0, "rows are scrolled in a background set first");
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

    std::size_t Escape(std::string_view bytes, std::size_t i) {
        Check(i + 1 < bytes.size(), "a flush never ends inside a sequence");
        if (bytes[i + 1] == 'D') {
            LineFeedInRegion();
            return i + 2;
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

    // DECSCUSR 4, 2, 0 or the Linux console's ?2, ?4, ?0: underline, half block, the user's own.
    void Shape(char number, bool linuxForm) {
        Check(linuxForm == linuxConsole_, "the cursor shape is set in the terminal's own form");
        char underline = linuxForm ? '2' : '4';
        char halfBlock = linuxForm ? '4' : '2';
        if (number == underline) {
            shape_ = CursorShape::Underline;
        } else if (number == halfBlock) {
            shape_ = CursorShape::HalfBlock;
        } else {
            Check(number == '0', "a cursor shape the encoder knows");
            shape_ = CursorShape::Original;
        }
    }

    void Csi(std::string_view body, char final) {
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
            case 'K':
                Check(Or(n[0], 0) == 0 && n.size() == 1, "EL erases to the end of the row");
                Check(background_ >= 0, "rows are erased in a background set first");
                Erase(row_, column_, columns_);
                return;
            case 'J':
                Check(n[0] == 2 && n.size() == 1, "ED erases the whole screen");
                Check(background_ >= 0, "the screen is erased in a background set first");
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

    void Sgr(const std::vector<int>& n) {
        for (int p : n) {
            if (p <= 0) {
                foreground_ = -1;
                background_ = -1;
                blink_ = false;
            } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
                foreground_ = p;
            } else if (p >= 40 && p <= 47) {
                background_ = p;
            } else {
                Check(p == 5, "SGR sets colours and blink only");
                blink_ = true;
            }
        }
    }

    int rows_;
    int columns_;
    bool utf8_;
    bool linuxConsole_;
    std::vector<Shown> cells_;
    Packed expected_[256];
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_;
    int foreground_ = -1;
    int background_ = -1;
    bool blink_ = false;
    bool autowrap_ = true;
    bool cursorVisible_ = true;
    CursorShape shape_ = CursorShape::Original;
};

// The screen as the terminal renderer keeps it: each flush and scroll goes through the encoder
// to the terminal model, which must then show what the grid holds.
class EncodedScreen : public FakeScreen {
public:
    explicit EncodedScreen(const Options& options)
        : encoder_({options.screenUtf8 ? TerminalCharset::Utf8() : TerminalCharset::Ascii(),
                    options.linuxConsole}),
          terminal_(options.reportedRows > 0 ? options.reportedRows : 25,
                    options.reportedColumns > 0 ? options.reportedColumns : 80, options.screenUtf8,
                    options.linuxConsole) {
        encoder_.Resize(options.reportedRows, options.reportedColumns);
        encoder_.Forget();
    }

    void ScrollUp(int top, int bottom, std::uint8_t attribute) override {
        FakeScreen::ScrollUp(top, bottom, attribute);
        encoder_.ScrollUp(top, bottom, attribute, pending_);
        ++scrolls;
    }
    void Bell() override {
        ++bells;
        pending_ += '\a';
    }
    void Flush() override {
        ++flushes;
        encoder_.Encode(*this, pending_);
        terminal_.Play(pending_);
        pending_.clear();
        terminal_.Compare(*this);
        Check(terminal_.bells == bells, "every bell reaches the terminal");
    }

    int scrolls = 0;

private:
    CellEncoder encoder_;
    TerminalModel terminal_;
    std::string pending_;
};

constexpr std::string_view kPrompt = "Enter the users name AS it appears on the BBS? ";

// Plays the terminal's bytes through the decoder into the keyboard whenever the editor waits,
// and checks the editor, the console and the grid there, where nothing is half done.
class Session {
public:
    Session(const Options& options, std::string_view bytes)
        : options_(options),
          bytes_(bytes),
          screen_(options),
          console_(screen_, keyboard_, streams_, files_, process_),
          decoder_(options.keysUtf8 ? TerminalCharset::Utf8() : TerminalCharset::Ascii()) {
        for (char c : bytes) {
            auto byte = static_cast<std::uint8_t>(c);
            plainBytes_ = plainBytes_ && byte != 0x1B && byte < 0x80;
        }
        keyboard_.onEmpty = [this](FakeKeyboard&) { Deliver(); };
    }

    void Run() {
        StartConsole(console_);
        console_.state.cursorRow = static_cast<std::uint8_t>(options_.firstRow);
        std::size_t promptLength = options_.firstPromptLength;
        while (!ended_ && EditOneLine(promptLength)) {
            promptLength = 2;
            NewLine(console_);
            SyncCursor(console_);
        }
        screen_.Flush();
    }

private:
    // Writes a prompt and edits one line after it; false when a break ended the program.
    bool EditOneLine(std::size_t promptLength) {
        auto& state = console_.state;
        state.cursorColumn = 1;
        prompt_.clear();
        for (std::size_t i = 0; i < promptLength; ++i) {
            prompt_ += kPrompt[i % kPrompt.size()];
            PutByte(console_, static_cast<std::uint8_t>(prompt_.back()));
        }
        SyncCursor(console_);
        startRow_ = state.cursorRow;
        startOffset_ = state.cursorColumn - 1;
        scrollsAtStart_ = screen_.scrolls;
        longest_ = 0;
        LineEditor editor(console_);
        editor_ = &editor;
        bool broken = false;
        try {
            editor.Edit();
            Check(!editor.InsertOn(), "Enter leaves overwrite mode on");
        } catch (const Termination& end) {
            // Ctrl-C: the program's end by a break.
            Check(end.kind == Termination::Kind::Break, "only a break ends the editing");
            broken = true;
        }
        Check(editor.Cursor() == editor.Line().size(), "the line ends with the cursor at its end");
        CheckLine();
        editor_ = nullptr;
        return !broken;
    }

    // The row the text starts on, moved up by every scroll since the editing began.
    int StartRow() const { return startRow_ - (screen_.scrolls - scrollsAtStart_); }

    std::uint8_t ByteAt(int linear) const {
        int width = console_.state.columns;
        return screen_.CellAt(StartRow() + linear / width, linear % width + 1).byte;
    }

    bool Visible(int linear) const {
        return StartRow() + linear / console_.state.columns >= console_.state.windowTop;
    }

    void CheckLine() {
        const Text& line = editor_->Line();
        std::size_t cursor = editor_->Cursor();
        Check(line.size() <= kMaxInputLength, "the text never exceeds 255 bytes");
        Check(cursor <= line.size(), "the cursor stays in 0..length");
        const auto& state = console_.state;
        Check(state.cursorRow >= 1 && state.cursorRow <= state.rows, "the cursor row is a row");
        Check(state.cursorColumn >= 1 && state.cursorColumn <= state.columns + 1,
              "the cursor column is in 1..W+1");
        Check(screen_.CursorRow() >= 1 && screen_.CursorRow() <= state.windowBottom,
              "the screen cursor stays in the output window");

        longest_ = line.size() > longest_ ? line.size() : longest_;
        for (std::size_t i = 0; i < prompt_.size(); ++i) {
            int linear = static_cast<int>(i);
            if (Visible(linear)) {
                Check(ByteAt(linear) == static_cast<std::uint8_t>(prompt_[i]),
                      "the prompt stays before the text");
            }
        }
        for (std::size_t i = 0; i < longest_; ++i) {
            int linear = startOffset_ + static_cast<int>(i);
            if (Visible(linear)) {
                std::uint8_t expected = i < line.size() ? static_cast<std::uint8_t>(line[i]) : ' ';
                Check(ByteAt(linear) == expected, "the grid shows the text, blanks after it");
            }
        }

        int width = state.columns;
        int linear = startOffset_ + static_cast<int>(cursor);
        int row = StartRow() + linear / width;
        int column = linear % width + 1;
        Check(screen_.CursorRow() == row && screen_.CursorColumn() == column,
              "the screen cursor is on the editing position");
        bool sameCell = state.cursorRow == row && state.cursorColumn == column;
        bool pastRowEnd = linear > 0 && column == 1 && state.cursorRow == row - 1 &&
                          state.cursorColumn == width + 1;
        Check(sameCell || pastRowEnd, "the output position is the editing position");
    }

    // The editor waits for a key: check it, then read from the terminal until keys come.
    void Deliver() {
        Check(editor_ != nullptr, "keys are read only while a line is edited");
        CheckLine();
        Check(screen_.CursorVisible(), "the cursor shows while the editor waits");
        Check(screen_.Shape() ==
                  (editor_->InsertOn() ? CursorShape::HalfBlock : CursorShape::Underline),
              "the cursor shape shows the insert mode");
        for (;;) {
            TakeKeys();
            if (!keyboard_.keys.empty()) {
                return;
            }
            if (!bytes_.empty()) {
                ReadTerminal();
            } else if (decoder_.Pending()) {
                decoder_.Timeout();
                Check(!decoder_.Pending(), "nothing is held after the escape delay");
                TakeBells();
            } else {
                // The input has run out: Enter ends the last line.
                keyboard_.keys.push_back(CharacterKey(PcChar::Enter));
                ended_ = true;
                return;
            }
        }
    }

    void ReadTerminal() {
        bool whole = options_.chunk == 0 || options_.chunk > bytes_.size() || reads_ >= kMaxReads;
        std::size_t count = whole ? bytes_.size() : options_.chunk;
        decoder_.Feed(bytes_.substr(0, count));
        bytes_.remove_prefix(count);
        Check(!plainBytes_ || !decoder_.Pending(), "without ESC or 80h nothing is held");
        if (decoder_.Pending() && ((options_.timeoutMask >> (reads_ % 8)) & 1) != 0) {
            decoder_.Timeout();
            Check(!decoder_.Pending(), "nothing is held after the escape delay");
        }
        ++reads_;
        TakeBells();
    }

    void TakeBells() {
        int bells = decoder_.TakeBells();
        for (int i = 0; i < bells; ++i) {
            screen_.Bell();
        }
        if (bells > 0) {
            screen_.Flush();
        }
    }

    void TakeKeys() {
        while (auto key = decoder_.Next()) {
            Check(key->type != KeyEvent::Type::Break, "no bytes make the break key");
            if (key->type == KeyEvent::Type::Character) {
                Check(key->code != 0, "a character key is 01h to FFh");
                Check(options_.keysUtf8 || key->code < 0x80,
                      "a terminal that is not UTF-8 types no character from 80h on");
            }
            keyboard_.keys.push_back(*key);
        }
    }

    Options options_;
    std::string_view bytes_;
    bool plainBytes_ = true;
    EncodedScreen screen_;
    FakeKeyboard keyboard_;
    FakeStreams streams_;
    FakeFileSystem files_;
    FakeProcess process_;
    Console console_;
    KeyDecoder decoder_;
    int reads_ = 0;
    bool ended_ = false;

    LineEditor* editor_ = nullptr;
    std::string prompt_;
    int startRow_ = 1;
    int startOffset_ = 0;
    int scrollsAtStart_ = 0;
    std::size_t longest_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    Options options = ReadOptions(input);
    Session(options, input).Run();
    return 0;
}
