// The program on a pseudo-terminal with what it writes fed to a libvterm screen, and keys typed
// as an xterm sends them: the harness of the end-to-end tests.
#pragma once

#include <vterm.h>

#include <string>
#include <string_view>

#include "support/pty_program.h"

// Appends the UTF-8 form of code point c.
void AppendUtf8(char32_t c, std::string& out);

// The colours of the PC's attribute bytes as the terminal shows them: ANSI indexes, bright 8..15.
inline constexpr int kBlack = 0;
inline constexpr int kBrightRed = 9;
inline constexpr int kBrightGreen = 10;
inline constexpr int kBrightBlue = 12;
inline constexpr int kBrightMagenta = 13;
inline constexpr int kBrightCyan = 14;

// The dialogue's first question and its row, as the row reads with nothing typed: trailing blanks
// do not count.
inline constexpr char kNameQuestion[] = "Enter the users name AS it appears on the BBS?";
inline constexpr int kNameRow = 4;

class PtySession : public PtyProgram {
public:
    using Options = PtyProgram::Options;

    // Starts the program as PtyProgram does, with what it writes fed to a libvterm screen of the
    // options' size.
    explicit PtySession(Options options);
    PtySession() : PtySession(Options{}) {}
    ~PtySession() override;
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Row (1-based) shows text from column 1, trailing blanks aside.
    bool WaitForRow(int row, std::string_view text, int timeoutMs = kWaitLimitMs);

    // Bytes the terminal takes in as if the program had written them first, such as a mode an
    // earlier program left on; call it before any wait.
    void Emulate(std::string_view bytes);
    // Types a key, or a character with modifiers, in the bytes an xterm sends for it.
    void SendKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
    void SendChar(char32_t c, VTermModifier modifiers = VTERM_MOD_NONE);
    // Types each character of the text, as one write.
    void Type(std::string_view text);
    // Resizes the terminal (the program gets SIGWINCH) and the emulator with it.
    void Resize(int rows, int columns);

    // The row's text as UTF-8, trailing blanks removed; erased cells read as blanks.
    std::string RowText(int row) const;
    // The code point shown at row, column (1-based); 0 for an erased cell.
    char32_t CharAt(int row, int column) const;
    // The cell's colour as an ANSI index (0..7, bright 8..15), or -1 for the default colour.
    int Foreground(int row, int column) const;
    int Background(int row, int column) const;
    bool Reverse(int row, int column) const;
    bool CursorVisible() const { return cursorVisible_; }
    // How many times the terminal's bell has rung.
    int Bells() const { return bells_; }
    // The cursor's shape as a VTERM_PROP_CURSORSHAPE_ value; a block until the program sets one.
    int CursorShape() const { return cursorShape_; }
    // The cursor's position, 1-based.
    int CursorRow() const;
    int CursorColumn() const;
    // Whether the emulator wraps at the right edge now: a probe that blanks row 2 and writes two
    // characters from the end of row 1, so it changes the screen and belongs after other checks.
    bool ProbeAutowrap();
    // The whole screen, row by row with the row numbers, and the cursor: what a failed wait
    // prints.
    std::string ScreenText() const override;

protected:
    void Took(std::string_view bytes) override { Emulate(bytes); }

private:
    friend struct EmulatorCallbacks;

    bool latin1_ = false;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursorVisible_ = true;
    int bells_ = 0;
    int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    std::string keyBytes_;  // what the emulator encodes for the key being typed
};
