// The PC keyboard on the Windows console: key event records translated into key events, Ctrl-C
// and Ctrl-Break from the control handler, the window's size changes told to the screen, and
// waits that sleep on the input handle.
#pragma once

#include <windows.h>

#include <deque>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/console_keys.h"
#include "platform/text_screen.h"

class ConsoleKeyboard : public Keyboard {
public:
    // input: the console's input buffer, or INVALID_HANDLE_VALUE for none (then only Ctrl-C and
    // Ctrl-Break come). screen: learns of the window's size changes as the keyboard takes them.
    ConsoleKeyboard(HANDLE input, TextScreen& screen);

    bool KeyWaiting() override;
    KeyEvent ReadKey() override;
    bool WaitForKey(int timeoutMs) override;
    void DiscardTypeAhead() override;

private:
    // Takes what the control handler saw and every record waiting, without waiting.
    void TakeEvents();
    // Keeps a key record for the translator; true when the record is a window's size change.
    bool TakeRecord(const INPUT_RECORD& record);
    void Wait(DWORD timeoutMs);

    HANDLE input_;
    TextScreen& screen_;
    ConsoleKeyTranslator translator_;
    std::vector<ConsoleKeyRecord> records_;  // the key records of one TakeEvents
    std::deque<KeyEvent> keys_;
};
