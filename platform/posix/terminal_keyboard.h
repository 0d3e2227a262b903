// The PC keyboard on a terminal in raw mode: bytes decoded into key events, SIGINT as the break
// key, Ctrl-Z as the suspend key of a job, and waits that sleep in poll() on the terminal and the
// signal self-pipe.
#pragma once

#include <functional>
#include <optional>

#include "platform/keyboard.h"
#include "platform/terminal/key_decoder.h"
#include "platform/text_screen.h"

class TerminalKeyboard : public Keyboard {
public:
    // fd: the terminal the keys come from, or -1 for none (then only the break key comes).
    // screen: rings the bells of refused input, and learns of each window change and continue as
    // the keyboard takes it (see TakeDisplayChange). Showing what was written before a wait is the
    // caller's. Ctrl-Z stops the run where a shell can continue it, and is then no key; elsewhere
    // it is the key 1Ah. family: how the terminal's keys are read. cursorStyleNamed, when set,
    // gets the cursor style of the terminal's answer to the style query, when it comes among the
    // keys.
    TerminalKeyboard(int fd, TextScreen& screen, const TerminalCharset& charset, KeyFamily family,
                     std::function<void(int)> cursorStyleNamed);

    bool KeyWaiting() override;
    KeyEvent ReadKey() override;
    bool WaitForKey(int timeoutMs) override;
    void DiscardTypeAhead() override;

    // For a terminal that sends the run no SIGWINCH (not its controlling terminal): its window's
    // size is looked at with each read of keys, and a change is the screen's as the signal's
    // would be.
    void WatchWindowSize();

private:
    bool HasKey();
    void TakeSignals();
    void Wait(int timeoutMs);
    void ReadTerminal();
    bool ReadChunk();
    void AwaitRestOfSequence();
    void LookAtWindowSize();
    [[noreturn]] void TerminalGone();

    int fd_;
    TextScreen& screen_;
    KeyDecoder decoder_;
    std::function<void(int)> cursorStyleNamed_;
    std::optional<KeyEvent> next_;  // taken from the decoder, not yet read
    long long drainedAtNs_ = -1;    // when a read last took all the terminal had; -1: not since
    bool watchSize_ = false;
    int rows_ = 0;  // the window's size when last looked at
    int columns_ = 0;
};
