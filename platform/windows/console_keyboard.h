// The PC keyboard on the Windows console: key event records translated into key events, Ctrl-C
// and Ctrl-Break from the control handler, and waits that sleep on the input handle.
#pragma once

#include <windows.h>

#include <deque>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/console_keys.h"
#include "platform/windows/console_presenter.h"

class ConsoleKeyboard : public Keyboard {
public:
    // input: the console's input buffer, or INVALID_HANDLE_VALUE for none (then only Ctrl-C and
    // Ctrl-Break come). presenter, when not null, learns of the window's changes.
    ConsoleKeyboard(HANDLE input, ConsolePresenter* presenter);

    bool KeyWaiting() override;
    KeyEvent ReadKey() override;
    bool WaitForKey(int timeoutMs) override;
    void DiscardTypeAhead() override;

private:
    // Takes what the control handler saw and every record waiting, without waiting.
    void TakeEvents();
    void TakeRecord(const INPUT_RECORD& record);
    void Wait(DWORD timeoutMs);

    HANDLE input_;
    ConsolePresenter* presenter_;
    ConsoleKeyTranslator translator_;
    std::vector<ConsoleKeyRecord> records_;  // the key records of one TakeEvents
    std::deque<KeyEvent> keys_;
};
