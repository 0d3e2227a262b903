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
    return console.keyboard.KeyWaiting() || console.keyboard.WaitForKey(timeoutMs);
}

int ShowAndReadInputByte(Console& console) {
    console.streams.FlushOutput();
    console.screen.Flush();
    return console.streams.ReadInputByte();
}
