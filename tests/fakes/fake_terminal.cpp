// Fakes of the platform for console tests.
#include "fakes/fake_terminal.h"

#include <map>
#include <stdexcept>

#include "console/termination_sequence.h"

// Plays the operator and the platform for a console program and runs it to its end. Scripts become
// key events in KeyScript, and FakeKeyboard queues them either as typed ahead or as typed later,
// when the program finds nothing waiting. FakeStreams deals out the redirected input with breaks
// and display changes at chosen byte counts. FakeTerminal joins these fakes to one Console and
// turns the Termination that ends a program into its exit status.
std::string RowText(const TextScreen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen.Columns(); ++column) {
        text += static_cast<char>(screen.CellAt(row, column).byte);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

std::vector<KeyEvent> KeyScript(std::string_view script) {
    static const std::map<std::string_view, KeyEvent> kNamed{
        {"Enter", CharacterKey(PcChar::Enter)},
        {"Esc", CharacterKey(PcChar::Esc)},
        {"Tab", CharacterKey(PcChar::Tab)},
        {"BS", CharacterKey(PcChar::Backspace)},
        {"Home", ExtendedKey(PcKey::Home)},
        {"End", ExtendedKey(PcKey::End)},
        {"Left", ExtendedKey(PcKey::Left)},
        {"Right", ExtendedKey(PcKey::Right)},
        {"Up", ExtendedKey(PcKey::Up)},
        {"Down", ExtendedKey(PcKey::Down)},
        {"Ins", ExtendedKey(PcKey::Ins)},
        {"Del", ExtendedKey(PcKey::Del)},
        {"CtrlLeft", ExtendedKey(PcKey::CtrlLeft)},
        {"CtrlRight", ExtendedKey(PcKey::CtrlRight)},
        {"CtrlEnd", ExtendedKey(PcKey::CtrlEnd)},
        {"F1", ExtendedKey(PcKey::F1)},
        {"F2", ExtendedKey(PcKey::F2)},
        {"F12", ExtendedKey(PcKey::F12)},
        {"ShiftTab", ExtendedKey(PcKey::ShiftTab)},
        {"CtrlUp", ExtendedKey(PcKey::CtrlUp)},
        {"CtrlPgUp", ExtendedKey(PcKey::CtrlPgUp)},
        {"AltQ", ExtendedKey(PcKey::AltQ)},
        {"AltHome", ExtendedKey(PcKey::AltHome)},
        {"AltF12", ExtendedKey(PcKey::AltF12)},
        {"Break", BreakKey()},
    };
    std::vector<KeyEvent> keys;
    while (!script.empty()) {
        // An opening brace always starts a name, so a script cannot type one as a character; Type
        // can.
        if (script.front() != '{') {
            keys.push_back(CharacterKey(static_cast<std::uint8_t>(script.front())));
            script.remove_prefix(1);
            continue;
        }
        // The search starts after the name's first character, so a name is never empty and "{}"
        // alone throws as unclosed.
        auto close = script.find('}', 2);
        if (close == std::string_view::npos) {
            throw std::logic_error("unclosed key name in a key script");
        }
        std::string_view name = script.substr(1, close - 1);
        script.remove_prefix(close + 1);
        if (name.size() == 2 && name[0] == '^') {
            // Keeps the low five bits: {^C} is 0x43 & 0x1F = 0x03, and {^c} gives the same.
            keys.push_back(CharacterKey(static_cast<std::uint8_t>(name[1] & 0x1F)));
        } else if (name.size() == 3 && name[0] == 'x') {
            keys.push_back(ExtendedKey(
                static_cast<std::uint8_t>(std::stoi(std::string(name.substr(1)), nullptr, 16))));
        } else if (auto named = kNamed.find(name); named != kNamed.end()) {
            keys.push_back(named->second);
        } else {
            throw std::logic_error("unknown key name in a key script: " + std::string(name));
        }
    }
    return keys;
}

// Moves one key at a time, and only into an empty queue, so later keys cannot pass those typed
// ahead. True means that a key has just arrived.
bool FakeKeyboard::ArriveTypedLater() {
    if (!keys.empty() || typedLater.empty()) {
        return false;
    }
    keys.push_back(typedLater.front());
    typedLater.pop_front();
    return true;
}

// Returns at once without spending the time asked for; false stands for a timeout.
bool FakeKeyboard::WaitForKey(int timeoutMs) {
    waitTimeouts.push_back(timeoutMs);
    ArriveTypedLater();
    return !keys.empty();
}

void FakeKeyboard::Press(std::string_view script) {
    for (KeyEvent key : KeyScript(script)) {
        keys.push_back(key);
    }
}

void FakeKeyboard::PressLater(std::string_view script) {
    for (KeyEvent key : KeyScript(script)) {
        typedLater.push_back(key);
    }
}

KeyEvent FakeKeyboard::ReadKey() {
    // Later keys come first; onEmpty is called only when both queues are empty. If it adds no key,
    // the read throws.
    if (!ArriveTypedLater() && keys.empty() && onEmpty) {
        onEmpty(*this);
    }
    if (keys.empty()) {
        throw std::logic_error("the key script ran out");
    }
    KeyEvent key = keys.front();
    keys.pop_front();
    return key;
}

void FakeKeyboard::DiscardTypeAhead() {
    ++discards;
    keys.clear();
}

void FakeKeyboard::Type(const std::string& text) {
    for (char c : text) {
        keys.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
    }
}

int FakeStreams::ReadInputByte() {
    // Reported once and without using up a byte, so the next call goes on with the input. At an
    // equal count the break comes before a display change.
    if (breakAfter && inputRead == *breakAfter) {
        breakAfter.reset();
        return kInputBreak;
    }
    // Only the front entry is compared, and for equality, so the counts must be in rising order.
    // Two entries with the same count come on two calls in a row.
    if (!displayChanges.empty() && inputRead == displayChanges.front().first) {
        DisplayChange change = displayChanges.front().second;
        displayChanges.pop_front();
        return change == DisplayChange::Continued ? kDisplayContinued : kDisplayResized;
    }
    if (inputRead >= input.size()) {
        return -1;
    }
    // The cast keeps byte 0xFF at 255, apart from the -1 that marks the end of the input.
    return static_cast<std::uint8_t>(input[inputRead++]);
}

// console is declared last in the struct, so the fakes handed to it are already built.
FakeTerminal::FakeTerminal() : console(screen, keyboard, streams, files, process) {
    // The file system watches the live counter, so each file call sees the deferrals held at that
    // moment.
    files.deferrals = &process.deferrals;
}

void FakeTerminal::RedirectInput(const std::string& bytes) {
    streams.inputIsConsole = false;
    streams.input = bytes;
}

void FakeTerminal::RedirectOutput() { streams.outputIsConsole = false; }

int FakeTerminal::Run(const std::function<void(Console&)>& body) {
    try {
        // Inside the try, so a program that ends while starting also gives its exit status. Other
        // exceptions, such as a key script that ran out, pass through to the test.
        Start();
        body(console);
    } catch (const Termination& end) {
        return FinishProgram(console, end);
    }
    throw std::logic_error("the program did not end");
}

// The screen, the keys not yet read, the place in the input and the process's records carry over
// from the run before.
int FakeTerminal::RunAgain(const std::function<void(Console&)>& body) {
    files.Restart();
    streams.output.clear();
    streams.errors.clear();
    Console again(screen, keyboard, streams, files, process);
    try {
        StartConsole(again);
        body(again);
    } catch (const Termination& end) {
        return FinishProgram(again, end);
    }
    throw std::logic_error("the program did not end");
}
