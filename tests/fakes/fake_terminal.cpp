// Fakes of the platform for console tests.
#include "fakes/fake_terminal.h"

#include <stdexcept>

std::string FakeScreen::RowText(int row) const {
    std::string text;
    for (int column = 1; column <= Columns(); ++column) {
        text += static_cast<char>(CellAt(row, column).byte);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

KeyEvent FakeKeyboard::ReadKey() {
    if (keys.empty() && onEmpty) {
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
    if (inputRead >= input.size()) {
        return -1;
    }
    return static_cast<std::uint8_t>(input[inputRead++]);
}

FakeTerminal::FakeTerminal() : console(screen, keyboard, streams, files, process) {}

void FakeTerminal::RedirectInput(const std::string& bytes) {
    streams.inputIsConsole = false;
    streams.input = bytes;
}

void FakeTerminal::RedirectOutput() { streams.outputIsConsole = false; }

int FakeTerminal::Run(const std::function<void(Console&)>& body) {
    try {
        Start();
        body(console);
    } catch (const Termination& end) {
        return FinishProgram(console, end);
    }
    throw std::logic_error("the program did not end");
}
