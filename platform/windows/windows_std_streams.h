// Standard input and output on Windows, as bytes: a file, a pipe or the console.
#pragma once

#include <windows.h>

#include "platform/std_streams.h"

// Whether handle is a console (a device such as NUL is a character device too, but has no
// console mode).
bool IsConsoleHandle(HANDLE handle);

class WindowsStdStreams : public StdStreams {
public:
    WindowsStdStreams();

    bool InputIsConsole() const override { return inputIsConsole_; }
    bool OutputIsConsole() const override { return outputIsConsole_; }
    int ReadInputByte() override;
    // Writes with WriteFile, so that the bytes go out as they are, CR LF and all.
    void WriteOutput(std::string_view bytes) override;
    // With WriteConsoleW to a console, in the console's output code page to a file or a pipe.
    void WriteErrorLine(std::string_view line) override;

private:
    HANDLE input_;
    HANDLE output_;
    HANDLE errors_;
    bool inputIsConsole_;
    bool outputIsConsole_;
};
