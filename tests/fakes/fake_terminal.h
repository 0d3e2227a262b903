// Fakes of the platform for console tests: the screen in memory with a presenter that records
// what it was given, a keyboard that plays a script of key events, standard streams held in
// strings, and a process that records what was asked of it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/termination.h"
#include "fakes/fake_file_system.h"
#include "fakes/recording_presenter.h"
#include "platform/terminal/presented_screen.h"

// Row's bytes from column 1, trailing blanks removed.
std::string RowText(const TextScreen& screen, int row);

// The keys of a script: its characters as character keys, and in braces a named key ({Home},
// {CtrlLeft}, {F1}, {Break}, {Enter}, {Esc}, {Tab}, {BS} ...), a control character ({^C}) or an
// extended code in hexadecimal ({x3B}).
std::vector<KeyEvent> KeyScript(std::string_view script);

// Plays its keys in order. Reading past the end of the script is a fault of the test.
class FakeKeyboard : public Keyboard {
public:
    bool KeyWaiting() override { return !keys.empty(); }
    KeyEvent ReadKey() override;
    // Records the timeout; a key typed later arrives during the wait.
    bool WaitForKey(int timeoutMs) override;
    void DiscardTypeAhead() override;

    // Appends the characters of text as character keys.
    void Type(const std::string& text);
    // Appends the keys of a script to those typed ahead.
    void Press(std::string_view script);
    // Appends the keys of a script to those typed later, one at a time.
    void PressLater(std::string_view script);

    std::deque<KeyEvent> keys;
    int discards = 0;
    // Called when the script runs out, once per read; may add keys. Unset, the read fails.
    std::function<void(FakeKeyboard&)> onEmpty;
    // Keys the operator types only while the program waits: each time a read or a wait finds
    // nothing waiting, the first of them arrives. Discarding type-ahead leaves them.
    std::deque<KeyEvent> typedLater;
    // The timeout of every WaitForKey, in order.
    std::vector<int> waitTimeouts;

private:
    bool ArriveTypedLater();
};

class FakeStreams : public StdStreams {
public:
    bool InputIsConsole() const override { return inputIsConsole; }
    bool OutputIsConsole() const override { return outputIsConsole; }
    int ReadInputByte() override;
    void WriteOutput(std::string_view bytes) override { output.append(bytes); }
    void WriteErrorLine(std::string_view line) override {
        errors.append(line);
        errors += '\n';
    }

    bool inputIsConsole = true;
    bool outputIsConsole = true;
    std::string input;
    std::size_t inputRead = 0;
    // When set: the break key comes once this many bytes of the input have been read.
    std::optional<std::size_t> breakAfter;
    // Each display change comes once its count of the input's bytes have been read, in order.
    std::deque<std::pair<std::size_t, DisplayChange>> displayChanges;
    std::string output;
    std::string errors;  // the lines written to standard error, each ended by LF
};

class FakeProcess : public Process {
public:
    void TakeBreakKey() override { breakKeyTaken = true; }
    void HandConsoleBack() override {
        breakKeyTaken = false;
        consoleHandedBack = true;
    }
    void DeferInterruptions(bool defer) override { deferrals += defer ? 1 : -1; }
    void MarkWorkDone() override { deferralsAtWorkDone = deferrals; }
    void Sleep(int milliseconds) override { slept += milliseconds; }

    bool breakKeyTaken = false;
    bool consoleHandedBack = false;
    int deferrals = 0;             // the deferrals taken and not yet released
    int deferralsAtWorkDone = -1;  // the deferrals at MarkWorkDone; -1 before it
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
    // A later run on the same files, after this one ended or died (see FakeFileSystem::Restart):
    // a fresh console, the standard streams' output and errors emptied; gives its exit status.
    int RunAgain(const std::function<void(Console&)>& body);

    RecordingPresenter presenter;
    PresentedScreen screen{&presenter};
    FakeKeyboard keyboard;
    FakeStreams streams;
    FakeFileSystem files;
    FakeProcess process;
    Console console;
};
