// Fuzzes the key decoder and the line editor together, as a terminal drives them: arbitrary
// bytes from the terminal become key events that edit lines on a screen in memory, and every
// present of that screen is encoded into terminal bytes and played on a small terminal model.
//
// The input: five option bytes, then the terminal's bytes.
//   0: bit 0 the keys are not UTF-8, bit 1 the screen is not UTF-8, bit 2 the Linux console,
//      bits 3-4 the terminal's size: not reported, 24x80, 25x80, 20x40, bit 5 no background
//      colour erase, bit 6 no colour
//   1: the row of the first prompt, 1 + n % 24
//   2: the length of the first prompt, n % 81
//   3: the bytes read from the terminal at a time, 1 to 255; 0 all at once. After 32 reads the
//      rest comes in one, since every read costs a flush and a pass over the terminal model
//   4: bit k: the escape delay runs out after read k (modulo 8) when a sequence is incomplete
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/screen_output.h"
#include "console/termination.h"
#include "fakes/fake_terminal.h"
#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/presented_screen.h"
#include "platform/terminal/screen_presenter.h"
#include "support/terminal_model.h"

namespace {

// Aborts the run, naming what broke.
[[noreturn]] void Broken(std::string_view what) {
    std::fprintf(stderr, "broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void Check(bool holds, const char* what) {
    if (!holds) {
        Broken(what);
    }
}

struct Options {
    bool keysUtf8 = true;
    bool screenUtf8 = true;
    bool linuxConsole = false;
    bool backgroundErase = true;
    bool colour = true;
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
    options.backgroundErase = (bytes[0] & 0x20) == 0;
    options.colour = (bytes[0] & 0x40) == 0;
    options.reportedRows = kSizes[(bytes[0] >> 3) & 3][0];
    options.reportedColumns = kSizes[(bytes[0] >> 3) & 3][1];
    options.firstRow = 1 + bytes[1] % 24;
    options.firstPromptLength = bytes[2] % 81;
    options.chunk = bytes[3];
    options.timeoutMask = bytes[4];
    return options;
}

// What every run needs at full size, made once for the process and reset for each input:
// making it anew each time would cost more than many inputs' keys.
struct Reusable {
    TerminalModel terminal{Broken, 25, 80, true, false};
    std::string pending;
};

CellEncoder::Options EncoderOptions(const Options& options) {
    CellEncoder::Options encoder;
    encoder.charset = options.screenUtf8 ? TerminalCharset::Utf8() : TerminalCharset::Ascii();
    encoder.linuxConsole = options.linuxConsole;
    encoder.backgroundErase = options.backgroundErase;
    encoder.colour = options.colour;
    return encoder;
}

// The screen as the terminal's presenter shows it: each present and scroll goes through the
// encoder to the terminal model, which must then show what the grid holds.
class EncodingPresenter final : public ScreenPresenter {
public:
    EncodingPresenter(const Options& options, Reusable& reusable)
        : encoder_(EncoderOptions(options)),
          terminal_(reusable.terminal),
          pending_(reusable.pending) {
        pending_.clear();
        terminal_.Reset(options.reportedRows > 0 ? options.reportedRows : 25,
                        options.reportedColumns > 0 ? options.reportedColumns : 80,
                        options.screenUtf8, options.linuxConsole, options.backgroundErase,
                        options.colour);
        encoder_.Resize(options.reportedRows, options.reportedColumns);
        encoder_.Forget();
    }

    void Scrolled(int top, int bottom, std::uint8_t attribute) override {
        encoder_.ScrollUp(top, bottom, attribute, pending_);
        ++scrolls;
    }
    void Bell() override {
        ++bells;
        pending_ += '\a';
    }
    // As on the terminal: what it shows is forgotten, and the next present paints it all.
    void DisplayChanged(DisplayChange /*change*/) override { encoder_.Forget(); }
    // The console shows the screen before every key it reads, typed ahead or not: a present with
    // nothing new since the last one is not encoded again, or the run would spend itself there.
    // Each present compares the rows that changed on either side; the run's last, every row.
    void Present(const MemoryScreen& grid) override {
        Cursor cursor{grid.CursorRow(), grid.CursorColumn(), grid.CursorVisible(), grid.Shape()};
        // The first present has every row of the new grid changed.
        if (!pending_.empty() || cursor != cursor_ || AnyRowChanged(grid)) {
            cursor_ = cursor;
            encoder_.Encode(grid, pending_);
            terminal_.Play(pending_);
            pending_.clear();
            terminal_.CompareChanged(grid, encoder_.RowShift(), encoder_.ColumnShift());
            Check(terminal_.bells == bells, "every bell reaches the terminal");
        }
    }

    void CompareEveryRow(const MemoryScreen& grid) {
        terminal_.Compare(grid, encoder_.RowShift(), encoder_.ColumnShift());
    }

    int scrolls = 0;
    int bells = 0;

private:
    struct Cursor {
        int row;
        int column;
        bool visible;
        CursorShape shape;

        friend bool operator==(const Cursor&, const Cursor&) = default;
    };

    static bool AnyRowChanged(const MemoryScreen& grid) {
        for (int row = 1; row <= grid.Rows(); ++row) {
            if (grid.RowChanged(row)) {
                return true;
            }
        }
        return false;
    }

    CellEncoder encoder_;
    TerminalModel& terminal_;
    std::string& pending_;
    Cursor cursor_{};
};

constexpr std::string_view kPrompt = "Enter the users name AS it appears on the BBS? ";

// Plays the terminal's bytes through the decoder into the keyboard whenever the editor waits,
// and checks the editor, the console and the grid there, where nothing is half done.
class Session {
public:
    Session(const Options& options, std::string_view bytes, Reusable& reusable)
        : options_(options),
          bytes_(bytes),
          presenter_(options, reusable),
          screen_(&presenter_),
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
        presenter_.CompareEveryRow(screen_.Grid());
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
        scrollsAtStart_ = presenter_.scrolls;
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
    int StartRow() const { return startRow_ - (presenter_.scrolls - scrollsAtStart_); }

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
        Check(screen_.Grid().CursorRow() >= 1 && screen_.Grid().CursorRow() <= state.windowBottom,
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
        Check(screen_.Grid().CursorRow() == row && screen_.Grid().CursorColumn() == column,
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
        Check(screen_.Grid().CursorVisible(), "the cursor shows while the editor waits");
        Check(screen_.Grid().Shape() ==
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
    EncodingPresenter presenter_;
    PresentedScreen screen_;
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
    static Reusable reusable;
    Session(options, input, reusable).Run();
    return 0;
}
