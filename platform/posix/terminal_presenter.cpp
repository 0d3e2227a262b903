// Drawing the grid on the terminal.
#include "platform/posix/terminal_presenter.h"

#include <sys/ioctl.h>

#include "platform/posix/terminal_restore.h"
#include "platform/posix/write_all.h"

TerminalPresenter::TerminalPresenter(int fd, CellEncoder::Options options)
    : fd_(fd), encoder_(options) {
    SetRestoreOutput(fd);
    Repaint();
}

void TerminalPresenter::Scrolled(int top, int bottom, std::uint8_t attribute) {
    encoder_.ScrollUp(top, bottom, attribute, pending_);
}

// The restore bytes for an end in the middle of a write assume nothing of the terminal; once
// the write is done, they leave out what it already has.
void TerminalPresenter::SetStartModes(std::string_view bytes) {
    startModes_ = bytes;
    SendAhead(bytes);
}

void TerminalPresenter::DisplayChanged(DisplayChange change) {
    Repaint();
    if (change == DisplayChange::Continued) {
        SendAhead(startModes_);
    }
}

void TerminalPresenter::Present(const MemoryScreen& grid) {
    encoder_.Encode(grid, pending_);
    if (pending_.empty()) {
        return;
    }
    SetRestoreBytes(encoder_.RestoreBytes(grid));
    Write(pending_);
    pending_.clear();
    SetRestoreBytes(encoder_.RestoreBytes(grid, true));
}

// Bytes still waiting to be written (a scroll, a bell) are not on the terminal yet: the restore
// then assumes nothing of it.
void TerminalPresenter::SetOriginalCursorStyle(int style, const MemoryScreen& grid) {
    encoder_.SetOriginalCursorStyle(style);
    SetRestoreBytes(encoder_.RestoreBytes(grid, pending_.empty()));
}

// The emulators differ in what a resize does to the content and the cursor, and the shell may
// have drawn over the screen while the program was stopped: forget it all and paint anew.
void TerminalPresenter::Repaint() {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0) {
        size = winsize{};
    }
    encoder_.Resize(size.ws_row, size.ws_col);
    encoder_.Forget();
}

// A hangup ends the writing: the keyboard's next wait ends the program; nothing is written
// meanwhile.
void TerminalPresenter::Write(std::string_view bytes) {
    if (!gone_ && !WriteAll(fd_, bytes)) {
        gone_ = true;
        MarkTerminalGone();
    }
}
