// The key poll: one key, if one is waiting, as a short text; nothing is written or shown.
#include "console/poll_key.h"

#include "console/extended_key_kind.h"
#include "console/key_wait.h"
#include "console/termination.h"

namespace {

// The confirmation calls the poll in a loop: sleeping here in the kernel until a key comes keeps
// that loop off the processor, with no wakeup while nothing happens, and the key typed ends the
// sleep at once. A break ends it too; a window change is repainted while it goes on.
constexpr int kPollWait = -1;

// A line feed right after the CR that ended the last answer belongs to that line's end, as in
// a file with CR LF line ends: the key is the byte after it.
Text PollRedirectedInput(Console& console) {
    bool afterAnswer = console.state.answerEndedByCr;
    int byte = ShowAndReadInputByte(console);
    if (afterAnswer && byte == '\n') {
        byte = ShowAndReadInputByte(console);
    }
    // The key comes from the input, so the terminal's break key is no key of the poll's to drop.
    if (byte == kInputBreak) {
        BreakStop();
    }
    if (byte < 0) {
        EndProgram();
    }
    return Text(1, static_cast<char>(byte));
}

}  // namespace

Text PollKey(Console& console) {
    if (console.state.inputRedirected) {
        return PollRedirectedInput(console);
    }
    auto& keyboard = console.keyboard;
    console.screen.SetCursorVisible(false);
    if (!ShowAndPollKey(console, kPollWait)) {
        return Text{};
    }
    // A break is dropped and the next waiting key, if any, taken instead.
    while (keyboard.KeyWaiting()) {
        KeyEvent key = keyboard.ReadKey();
        switch (key.type) {
            case KeyEvent::Type::Break:
                continue;
            case KeyEvent::Type::Character:
                return Text(1, static_cast<char>(key.code));
            case KeyEvent::Type::Extended:
                if (ClassifyExtendedKey(key.code) == ExtendedKeyKind::Unknown) {
                    return Text{};
                }
                return Text{'\0', static_cast<char>(key.code)};
        }
    }
    return Text{};
}
