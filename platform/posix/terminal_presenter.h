// The PC screen on a terminal: the grid's changes encoded as terminal bytes and sent in one
// write at each present, with the bytes that hand the terminal back kept up to date for any end.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/memory_screen.h"
#include "platform/terminal/screen_presenter.h"

class TerminalPresenter final : public ScreenPresenter {
public:
    // fd: the terminal, open for writing; it stays the caller's.
    TerminalPresenter(int fd, CellEncoder::Options options);

    void Scrolled(int top, int bottom, std::uint8_t attribute) override;
    void Bell() override { pending_ += '\a'; }

    // The terminal's window changed size, or the run was continued: the next present repaints
    // all, after a continue with the run's modes sent again first.
    void DisplayChanged(DisplayChange change) override;

    // Writes what changed in one write().
    void Present(const MemoryScreen& grid) override;

    // Bytes for the terminal itself, such as its modes, sent ahead of the next present's changes
    // in the same write.
    void SendAhead(std::string_view bytes) { pending_ += bytes; }

    // The terminal's modes for the run: sent ahead of the first screen, and again with the screen
    // drawn anew after every continue, since a stop put the terminal back.
    void SetStartModes(std::string_view bytes);

    // The terminal named the user's own cursor style: the end and the user's shape give it back.
    // grid: what the console has written, for the bytes that hand the terminal back.
    void SetOriginalCursorStyle(int style, const MemoryScreen& grid);

private:
    void Repaint();
    // Writes bytes whole, unless the terminal has hung up.
    void Write(std::string_view bytes);

    int fd_;
    CellEncoder encoder_;
    std::string pending_;  // scrolls and bells, in order, ahead of the next present's changes
    std::string startModes_;
    bool gone_ = false;
};
