// Drawing the grid on the terminal.
#include "platform/posix/terminal_screen.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/posix_signals.h"

TerminalScreen::TerminalScreen(int fd, CellEncoder::Options options) : fd_(fd), encoder_(options) {
    SetRestoreOutput(fd);
    Repaint();
}

void TerminalScreen::ScrollUp(int top, int bottom, std::uint8_t attribute) {
    MemoryScreen::ScrollUp(top, bottom, attribute);
    encoder_.ScrollUp(top, bottom, attribute, pending_);
}

void TerminalScreen::Flush() {
    if (TakeScreenChangeSignal()) {
        Repaint();
    }
    const MemoryScreen& view = View();
    encoder_.Encode(view, pending_);
    WriteAll(pending_);
    pending_.clear();
    SetRestoreBytes(encoder_.RestoreBytes(view));
}

// Output to standard output may move the cursor to the bottom row, below a 24-row window: the
// report and the exit key prompt must still be seen. The scrolls passed on meanwhile stay right,
// since they move the terminal and its shadow alike.
const MemoryScreen& TerminalScreen::View() {
    int shift = terminalRows_ > 0 ? CursorRow() - terminalRows_ : 0;
    if (shift <= 0) {
        return *this;
    }
    view_ = *this;
    for (int row = 1; row <= Rows(); ++row) {
        for (int column = 1; column <= Columns(); ++column) {
            view_.PutCell(row, column,
                          row + shift <= Rows() ? CellAt(row + shift, column) : Cell{});
        }
    }
    view_.SetCursor(CursorRow() - shift, CursorColumn());
    return view_;
}

// The emulators differ in what a resize does to the content and the cursor, and the shell may
// have drawn over the screen while the program was stopped: forget it all and paint anew.
void TerminalScreen::Repaint() {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0) {
        size = winsize{};
    }
    encoder_.Resize(size.ws_row, size.ws_col);
    terminalRows_ = size.ws_row;
    encoder_.Forget();
}

void TerminalScreen::WriteAll(std::string_view bytes) {
    while (!bytes.empty() && !gone_) {
        ssize_t n = write(fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd_, POLLOUT, 0};
            poll(&out, 1, -1);
        } else {
            // Hung up: the keyboard's next wait ends the program; nothing is written meanwhile.
            gone_ = true;
            MarkTerminalGone();
        }
    }
}
