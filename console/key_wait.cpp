// Reading keys and redirected input with the screen shown.
#include "console/key_wait.h"

KeyEvent ShowAndReadKey(Console& console) {
    console.streams.FlushOutput();
    console.screen.Flush();
    return console.keyboard.ReadKey();
}

bool ShowAndPollKey(Console& console, int timeoutMs) {
    console.streams.FlushOutput();
    console.screen.Flush();
    // A key already waiting answers at once; the timeout counts only when there is none.
    return console.keyboard.KeyWaiting() || console.keyboard.WaitForKey(timeoutMs);
}

namespace {

constexpr int kEndOfFileMark = 0x1A;

}  // namespace

int ShowAndReadInputByte(Console& console) {
    console.streams.FlushOutput();
    console.screen.Flush();
    auto& state = console.state;
    state.answerEndedByCr = false;
    if (state.inputEnded) {
        return -1;
    }
    int byte = console.streams.ReadInputByte();
    for (; byte == kDisplayResized || byte == kDisplayContinued;
         byte = console.streams.ReadInputByte()) {
        console.screen.DisplayChanged(byte == kDisplayContinued ? DisplayChange::Continued
                                                                : DisplayChange::Resized);
    }
    if (byte == kInputBreak) {
        return byte;
    }
    if (byte < 0 || byte == kEndOfFileMark) {
        state.inputEnded = true;
        return -1;
    }
    state.inputHeldLineFeed |= byte == '\n';
    state.inputHeldCarriageReturn |= byte == '\r';
    return byte;
}
