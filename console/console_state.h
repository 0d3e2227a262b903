// The state of the console shared by the screen, the keyboard and the ends of the program.
#pragma once

#include <cstdint>

struct ConsoleState {
    std::uint8_t rows = 25;
    std::uint8_t columns = 80;  // the line width W
    std::uint8_t windowTop = 1;
    std::uint8_t windowBottom = 24;
    std::uint8_t cursorRow = 1;
    std::uint8_t cursorColumn = 1;  // 1..W+1; W+1: column W filled, the line not yet wrapped
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    std::uint8_t attribute = 0x07;
    bool outputRedirected = false;
    bool inputRedirected = false;
    std::uint8_t redirectedColumn = 1;
    bool inputEnded = false;       // redirected input reached its end or its end-of-file mark
    bool answerEndedByCr = false;  // the last byte of redirected input was the CR ending an answer
    bool inputHeldLineFeed = false;        // redirected input has given a line feed
    bool inputHeldCarriageReturn = false;  // and a carriage return
    bool softKeyLineShown = false;
};

// Whether the line being typed is shown on the screen: unless both standard streams are
// redirected, when the input is read without the operator.
inline bool TypedLineShown(const ConsoleState& state) {
    return !(state.inputRedirected && state.outputRedirected);
}
