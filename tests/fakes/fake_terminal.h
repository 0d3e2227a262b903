// Fakes of the platform for console tests: a screen in memory that counts bells, a keyboard
// that plays a script of key events, standard streams held in strings, and a process that
// records what was asked of it.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/termination.h"
#include "fakes/fake_file_system.h"
#include "platform/memory_screen.h"

class FakeScreen : public MemoryScreen {
public:
    using MemoryScreen::MemoryScreen;
    void Bell() override { ++bells; }
    void Flush() override { ++flushes; }

    // Row's bytes from column 1, trailing blanks removed.
    std::string RowText(int row) const;
    // The attribute of one cell.
    std::uint8_t AttributeAt(int row, int column) const { return CellAt(row, column).attribute; }

    int bells = 0;
    int flushes = 0;
};

// Plays its keys in order. Reading past the end of the script is a fault of the test.
class FakeKeyboard : public Keyboard {
public:
    bool KeyWaiting() override { return !keys.empty(); }
    KeyEvent ReadKey() override;
    bool WaitForKey(int) override { return !keys.empty(); }
    void DiscardTypeAhead() override;

    // Appends the characters of text as character keys.
    void Type(const std::string& text);

    std::deque<KeyEvent> keys;
    int discards = 0;
    // Called when the script runs out, once per read; may add keys. Unset, the read fails.
    std::function<void(FakeKeyboard&)> onEmpty;
};

class FakeStreams : public StdStreams {
public:
    bool InputIsConsole() const override { return inputIsConsole; }
    bool OutputIsConsole() const override { return outputIsConsole; }
    int ReadInputByte() override;
    void WriteOutput(std::string_view bytes) override { output.append(bytes); }

    bool inputIsConsole = true;
    bool outputIsConsole = true;
    std::string input;
    std::size_t inputRead = 0;
    std::string output;
};

class FakeProcess : public Process {
public:
    void SetSystemBreakHandling(bool on) override { systemBreakHandling = on; }
    void Sleep(int milliseconds) override { slept += milliseconds; }

    bool systemBreakHandling = true;
    int slept = 0;
};

// A fresh console on fakes. Redirect() before Start() to run with redirected streams.
struct FakeTerminal {
    FakeTerminal();

    void RedirectInput(const std::string& bytes);
    void RedirectOutput();
    void Start() { StartConsole(console); }

    // Runs body until the program ends and completes the end as the entry does; gives the
    // exit status.
    int Run(const std::function<void(Console&)>& body);

    FakeScreen screen;
    FakeKeyboard keyboard;
    FakeStreams streams;
    FakeFileSystem files;
    FakeProcess process;
    Console console;
};
