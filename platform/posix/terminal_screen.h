// The PC screen on a terminal: the cell grid in memory, drawn on the terminal at each flush.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/memory_screen.h"

class TerminalScreen : public MemoryScreen {
public:
    // fd: the terminal, open for writing; it stays the caller's.
    TerminalScreen(int fd, CellEncoder::Options options);

    void ScrollUp(int top, int bottom, std::uint8_t attribute) override;
    void Bell() override { pending_ += '\a'; }

    // Bytes for the terminal itself, such as its modes, sent ahead of the next flush's changes
    // in the same write.
    void SendAhead(std::string_view bytes) { pending_ += bytes; }

    // The terminal's modes for the run: sent ahead of the first screen, and again with the screen
    // drawn anew after every continue, since a stop put the terminal back.
    void SetStartModes(std::string_view bytes);

    // Writes what changed in one write(); after a window change or a continue, repaints all, and
    // after a continue sends the run's modes again first.
    void Flush() override;

    // The terminal named the user's own cursor style: the end and the user's shape give it back.
    void SetOriginalCursorStyle(int style);

private:
    void Repaint();
    void WriteAll(std::string_view bytes);

    int fd_;
    CellEncoder encoder_;
    std::string pending_;  // scrolls and bells, in order, ahead of the next flush's changes
    std::string startModes_;
    bool gone_ = false;
};
