// Reading the Windows console's keys.
#include "platform/windows/console_keyboard.h"

#include <array>

#include "platform/windows/windows_console.h"

namespace {

ConsoleKeyRecord ToRecord(const KEY_EVENT_RECORD& key) {
    return ConsoleKeyRecord{key.bKeyDown != FALSE,
                            key.wRepeatCount,
                            key.wVirtualKeyCode,
                            key.wVirtualScanCode,
                            static_cast<char16_t>(key.uChar.UnicodeChar),
                            key.dwControlKeyState};
}

}  // namespace

ConsoleKeyboard::ConsoleKeyboard(HANDLE input, TextScreen& screen)
    : input_(input), screen_(screen) {}

bool ConsoleKeyboard::TakeRecord(const INPUT_RECORD& record) {
    if (record.EventType == KEY_EVENT) {
        records_.push_back(ToRecord(record.Event.KeyEvent));
    }
    return record.EventType == WINDOW_BUFFER_SIZE_EVENT;
}

// The control handler's events are taken before the input buffer is read, so that the records
// typed ahead of them are all there; the translator puts them in first. A drag of the window's
// edge sends many size changes: the screen is shown anew once for all that were waiting.
void ConsoleKeyboard::TakeEvents() {
    ConsoleControlEvents control{TakeCtrlBreak(), TakeCtrlC()};
    records_.clear();
    bool resized = false;
    std::array<INPUT_RECORD, 64> records{};
    DWORD waiting = 0;
    while (input_ != INVALID_HANDLE_VALUE && GetNumberOfConsoleInputEvents(input_, &waiting) &&
           waiting > 0) {
        DWORD read = 0;
        if (!ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &read) ||
            read == 0) {
            break;
        }
        for (DWORD i = 0; i < read; ++i) {
            if (TakeRecord(records[i])) {
                resized = true;
            }
        }
    }
    if (resized) {
        screen_.DisplayChanged(DisplayChange::Resized);
    }
    translator_.Append(records_, control, keys_);
}

void ConsoleKeyboard::Wait(DWORD timeoutMs) {
    std::array<HANDLE, 2> handles{BreakWakeEvent(), input_};
    DWORD count = input_ == INVALID_HANDLE_VALUE ? 1 : 2;
    if (WaitForMultipleObjects(count, handles.data(), FALSE, timeoutMs) == WAIT_FAILED) {
        // The console has gone: the run ends as when its window closes.
        EndAsHangUp();
    }
}

bool ConsoleKeyboard::KeyWaiting() {
    TakeEvents();
    return !keys_.empty();
}

KeyEvent ConsoleKeyboard::ReadKey() {
    while (!KeyWaiting()) {
        Wait(INFINITE);
    }
    KeyEvent key = keys_.front();
    keys_.pop_front();
    return key;
}

bool ConsoleKeyboard::WaitForKey(int timeoutMs) {
    if (KeyWaiting()) {
        return true;
    }
    // A negative limit sleeps until something comes: a key, a break or the window's end.
    Wait(timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    return KeyWaiting();
}

void ConsoleKeyboard::DiscardTypeAhead() {
    TakeEvents();
    keys_.clear();
    if (input_ != INVALID_HANDLE_VALUE) {
        FlushConsoleInputBuffer(input_);
    }
}
