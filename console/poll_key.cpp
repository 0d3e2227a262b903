// The key poll. (Stand-in until the keyboard input is built.)
#include "console/poll_key.h"

#include "console/termination.h"

Text PollKey(Console& console) {
    if (console.state.inputRedirected) {
        int byte = console.streams.ReadInputByte();
        if (byte < 0) {
            EndProgram();
        }
        return Text(1, static_cast<char>(byte));
    }
    console.screen.Flush();
    if (!console.keyboard.WaitForKey(100)) {
        return Text{};
    }
    KeyEvent key = console.keyboard.ReadKey();
    if (key.type == KeyEvent::Type::Break) {
        return Text{};
    }
    if (key.type == KeyEvent::Type::Extended) {
        return Text{'\0', static_cast<char>(key.code)};
    }
    return Text(1, static_cast<char>(key.code));
}
