// Standard input and output as bytes, whether each of them is the console, and lines for
// standard error.
#pragma once

#include <string_view>

// What a wait for standard input gives beside its bytes: the break key, and the display changes
// (see DisplayChange) that came meanwhile.
inline constexpr int kInputBreak = -2;
inline constexpr int kDisplayResized = -3;
inline constexpr int kDisplayContinued = -4;

class StdStreams {
public:
    virtual ~StdStreams() = default;

    // Found once at start: a file, a pipe or any device other than the console is not it.
    virtual bool InputIsConsole() const = 0;
    virtual bool OutputIsConsole() const = 0;

    // Waits for one byte of standard input: 0..255, -1 at the end of the input, kInputBreak when
    // the break key came meanwhile (the terminal's Ctrl-C, in scripted use), or kDisplayResized or
    // kDisplayContinued when the display changed meanwhile, for the screen to be told.
    virtual int ReadInputByte() = 0;

    // Writes bytes to standard output as they are; they may wait in a buffer until FlushOutput.
    virtual void WriteOutput(std::string_view bytes) = 0;

    // Hands what WriteOutput took on to standard output: before each read and at the end.
    virtual void FlushOutput() {}

    // Writes line and a line end to standard error at once, unbuffered. line is in the system's
    // form for its messages (UTF-8 on Windows), and is written in the form standard error takes.
    virtual void WriteErrorLine(std::string_view line) = 0;
};
