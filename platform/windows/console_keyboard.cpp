// Reading the Windows console's keys.
#include "platform/windows/console_keyboard.h"

#include <algorithm>
#include <array>

#include "platform/windows/windows_console.h"

namespace {

// A key held down repeats; more than a line's worth of one key is never wanted at once.
constexpr int kMaxRepeat = 255;

ConsoleKeyRecord ToRecord(const KEY_EVENT_RECORD& key) {
    return ConsoleKeyRecord{key.bKeyDown != FALSE,
                            key.wRepeatCount,
                            key.wVirtualKeyCode,
                            key.wVirtualScanCode,
                            static_cast<char16_t>(key.uChar.UnicodeChar),
                            key.dwControlKeyState};
}

}  // namespace

ConsoleKeyboard::ConsoleKeyboard(HANDLE input, ConsolePresenter* presenter)
    : input_(input), presenter_(presenter) {}

void ConsoleKeyboard::TakeRecord(const INPUT_RECORD& record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && presenter_ != nullptr) {
        presenter_->WindowChanged();
        return;
    }
    if (record.EventType != KEY_EVENT) {
        return;
    }
    ConsoleKeyRecord key = ToRecord(record.Event.KeyEvent);
    if (std::optional<KeyEvent> event = translator_.Translate(key)) {
        int repeats = std::clamp<int>(key.repeatCount, 1, kMaxRepeat);
        keys_.insert(keys_.end(), static_cast<std::size_t>(repeats), *event);
    }
}

void ConsoleKeyboard::TakeEvents() {
    if (TakeCtrlBreak()) {
        keys_.push_back(BreakKey());
    }
    // With processed input off Ctrl-C is a key of its own; where the console sends it to the
    // handler all the same, it is that key.
    for (int count = TakeCtrlC(); count > 0; --count) {
        keys_.push_back(CharacterKey(PcChar::CtrlC));
    }
    if (input_ == INVALID_HANDLE_VALUE) {
        return;
    }
    std::array<INPUT_RECORD, 64> records{};
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input_, &waiting) && waiting > 0) {
        DWORD read = 0;
        if (!ReadConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &read) ||
            read == 0) {
            return;
        }
        for (DWORD i = 0; i < read; ++i) {
            TakeRecord(records[i]);
        }
    }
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
