// The PC screen on a terminal: the cell grid in memory, drawn on the terminal at each flush.
#pragma once

#include <string>

#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/memory_screen.h"

class TerminalScreen : public MemoryScreen {
public:
    // fd: the terminal, open for writing; it stays the caller's.
    TerminalScreen(int fd, CellEncoder::Options options);

    void ScrollUp(int top, int bottom, std::uint8_t attribute) override;
    void Bell() override { pending_ += '\a'; }

    // Writes what changed in one write(); after a window change or a continue, repaints all.
    void Flush() override;

private:
    void Repaint();
    // The grid as the terminal shows it: on a terminal with fewer rows than the grid, the rows
    // from the top, or, once the cursor stands below them, those that end at the cursor's row.
    const MemoryScreen& View();
    void WriteAll(std::string_view bytes);

    int fd_;
    CellEncoder encoder_;
    std::string pending_;  // scrolls and bells, in order, ahead of the next flush's changes
    int terminalRows_ = 0;
    MemoryScreen view_;
    bool gone_ = false;
};
