// The program run on a pseudo-terminal, with what it writes fed to a libvterm screen: the
// harness of the end-to-end tests.
#pragma once

#include <sys/types.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_files.h"

// Appends the UTF-8 form of code point c.
void AppendUtf8(char32_t c, std::string& out);

// The colours of the PC's attribute bytes as the terminal shows them: ANSI indexes, bright 8..15.
inline constexpr int kBlack = 0;
inline constexpr int kBrightRed = 9;
inline constexpr int kBrightGreen = 10;
inline constexpr int kBrightBlue = 12;
inline constexpr int kBrightMagenta = 13;
inline constexpr int kBrightCyan = 14;

// How long a wait for the program waits before it fails: long enough for a machine whose every
// core is busy, where a wine session alone may take tens of seconds to start. A wait that fails
// prints the screen it saw.
inline constexpr int kWaitLimitMs = 60000;

class PtySession {
public:
    struct Options {
        std::string inputFile;   // when set, the program's standard input comes from this file
        std::string outputFile;  // when set, its standard output goes to this file
        int rows = 25;
        int columns = 80;
        bool hangupIgnored = false;  // started with SIGHUP ignored, as nohup does
        // The program run, when not the one built here: a runner such as scripts/wine-run,
        // given the program it runs as its first argument.
        std::string program{};
        std::vector<std::string> arguments{};  // passed after the program's name
        // Set in the program's environment after the defaults, each NAME=value; a NAME alone
        // is removed.
        std::vector<std::string> environment{};
        // A terminal that codes characters in Latin-1, one byte each, instead of UTF-8: what the
        // program writes is shown so; typed characters beyond ASCII are the test's to Send.
        bool latin1 = false;
    };

    // Starts the program in a fresh directory of its own, on a new terminal that is its
    // controlling terminal, with TERM=xterm-256color, LC_ALL=C.UTF-8 and NO_COLOR unset unless the
    // options' environment says otherwise.
    explicit PtySession(Options options);
    PtySession() : PtySession(Options{}) {}
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Takes in what the program writes until pred holds; false when timeoutMs passed first.
    bool WaitFor(const std::function<bool()>& pred, int timeoutMs = kWaitLimitMs);
    // Row (1-based) shows text from column 1, trailing blanks aside.
    bool WaitForRow(int row, std::string_view text, int timeoutMs = kWaitLimitMs);
    // Nothing more came for quietMs and the program is blocked in the kernel (or has ended), so
    // what it shows is what it shows while it waits; a program only slowed down does not count.
    bool WaitQuiet(int quietMs = 50, int timeoutMs = kWaitLimitMs);
    // Takes in what the program writes for ms; true when it is still running then. For what must
    // not happen within a time, so it prints nothing.
    bool RunsFor(int ms);

    // Bytes the terminal takes in as if the program had written them first, such as a mode an
    // earlier program left on; call it before any wait.
    void Emulate(std::string_view bytes);
    // Types bytes as the terminal sends them.
    void Send(std::string_view bytes);
    // Types a key, or a character with modifiers, in the bytes an xterm sends for it.
    void SendKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
    void SendChar(char32_t c, VTermModifier modifiers = VTERM_MOD_NONE);
    // Types each character of the text, as one write.
    void Type(std::string_view text);
    // Resizes the terminal (the program gets SIGWINCH) and the emulator with it.
    void Resize(int rows, int columns);
    // Closes the terminal's master side, as a closing window does.
    void CloseTerminal();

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
    std::string ScreenText() const;
    // Everything the program wrote to the terminal, as it came.
    const std::string& Bytes() const { return bytes_; }

    // The terminal's modes now, and as they were before the program started.
    termios Modes() const;
    const termios& ModesAtStart() const { return modesAtStart_; }
    // Sets the terminal's modes from outside, as a shell does.
    void SetModes(const termios& modes);

    pid_t Pid() const { return pid_; }
    // The process group in the terminal's foreground: a shell's job while it runs one.
    pid_t ForegroundGroup() const { return tcgetpgrp(master_); }
    // Waits for the program to end, taking in its output; the waitpid status, -1 on timeout.
    int WaitExit(int timeoutMs = kWaitLimitMs);
    // The program has ended; WaitExit still takes its status.
    bool HasEnded() const;
    // Every thread of the running program is asleep in the kernel.
    bool Blocked() const;
    // The number of the system call the program's main thread is blocked in (SYS_...); -1 while
    // it runs, after its end or when the system does not tell.
    long BlockedSystemCall() const;
    // Processor time, user and system, that the running program has used so far.
    long long CpuTimeMs() const;
    // Processor time of the whole run, known once WaitExit has seen the end.
    long long CpuTimeAtExitMs() const { return cpuTimeAtExitMs_; }
    const std::filesystem::path& Directory() const { return directory_.Path(); }

private:
    bool Pump(int timeoutMs);
    void ReportTimeout(std::string_view wait, int timeoutMs) const;
    friend struct EmulatorCallbacks;

    ScratchDirectory directory_;
    int master_ = -1;
    int slave_ = -1;  // kept open so the modes can be read after the program has ended
    pid_t pid_ = -1;
    bool ended_ = false;
    bool latin1_ = false;
    termios modesAtStart_{};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursorVisible_ = true;
    int bells_ = 0;
    int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    long long cpuTimeAtExitMs_ = -1;
    std::string keyBytes_;  // what the emulator encodes for the key being typed
    std::string bytes_;
};

// Whether two sets of terminal modes are the same in every flag and control character.
bool SameModes(const termios& a, const termios& b);
