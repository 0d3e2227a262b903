// Reading keys from the terminal.
#include "platform/posix/terminal_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <utility>

#include "platform/posix/job_control.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/terminal_restore.h"

namespace {

constexpr std::size_t kReadChunk = 256;

// A key that comes within this time after the last one read is taken at the next wait.
constexpr long long kJustDrainedNs = 1000000;

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, TextScreen& screen, const TerminalCharset& charset,
                                   KeyFamily family, std::function<void(int)> cursorStyleNamed)
    : fd_(fd),
      screen_(screen),
      decoder_(charset, family),
      cursorStyleNamed_(std::move(cursorStyleNamed)) {}

// Right after a read that took all the terminal had, nothing more is waiting yet: no poll then.
bool TerminalKeyboard::KeyWaiting() {
    TakeSignals();
    long long drainedAt = std::exchange(drainedAtNs_, -1);
    bool drained = drainedAt >= 0 && NowNs() - drainedAt < kJustDrainedNs;
    if (!HasKey() && fd_ >= 0 && !drained && !RunInBackground()) {
        pollfd in{fd_, POLLIN, 0};
        if (poll(&in, 1, 0) > 0) {
            ReadTerminal();
        }
    }
    return HasKey();
}

KeyEvent TerminalKeyboard::ReadKey() {
    for (;;) {
        TakeSignals();
        if (HasKey()) {
            return *std::exchange(next_, std::nullopt);
        }
        Wait(-1);
    }
}

// The suspend key stops the run when it comes to be read, after the keys typed before it; those
// typed after it wait for the continue.
bool TerminalKeyboard::HasKey() {
    while (!next_) {
        next_ = decoder_.Next();
        if (!next_) {
            return false;
        }
        if (*next_ == CharacterKey(PcChar::CtrlZ) && RunCanBeStopped()) {
            next_.reset();
            StopRun();
        }
    }
    return true;
}

bool TerminalKeyboard::WaitForKey(int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        if (KeyWaiting()) {
            return true;
        }
        if (timeoutMs < 0) {
            Wait(-1);
            continue;
        }
        long long left = deadline - NowMs();
        if (left <= 0) {
            return false;
        }
        Wait(static_cast<int>(left));
    }
}

void TerminalKeyboard::DiscardTypeAhead() {
    TakeSignals();
    if (fd_ >= 0) {
        tcflush(fd_, TCIFLUSH);
    }
    decoder_.Clear();
    next_.reset();
}

void TerminalKeyboard::TakeSignals() {
    if (TakeBreakSignal()) {
        decoder_.Push(BreakKey());
    }
    if (std::optional<DisplayChange> change = TakeDisplayChange()) {
        screen_.DisplayChanged(*change);
    }
}

// Sleeps in the kernel until the terminal has bytes, a signal writes to the self-pipe, or the
// time is up; takes in the bytes that came, and leaves the signals to the caller's next look. In
// the background what the terminal has is the shell's, and reading it would stop the run: only
// the continue to the foreground wakes it then.
void TerminalKeyboard::Wait(int timeoutMs) {
    pollfd fds[2] = {{SignalWakeFd(), POLLIN, 0}, {fd_, POLLIN, 0}};
    bool background = fd_ >= 0 && RunInBackground();
    nfds_t count = fd_ >= 0 && !background ? 2 : 1;
    if (background && (timeoutMs < 0 || timeoutMs > kBackgroundLookMs)) {
        timeoutMs = kBackgroundLookMs;
    }
    if (poll(fds, count, timeoutMs) <= 0) {
        return;  // EINTR too: the caller looks at the flags again
    }
    if ((fds[0].revents & POLLIN) != 0) {
        DrainSignalWake();
    }
    if (count < 2) {
        return;
    }
    if ((fds[1].revents & POLLIN) != 0) {
        ReadTerminal();
    } else if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        TerminalGone();
    }
}

void TerminalKeyboard::WatchWindowSize() {
    watchSize_ = true;
    LookAtWindowSize();
}

void TerminalKeyboard::LookAtWindowSize() {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) != 0) {
        return;
    }
    if (size.ws_row != rows_ || size.ws_col != columns_) {
        bool seenBefore = rows_ != 0 || columns_ != 0;
        rows_ = size.ws_row;
        columns_ = size.ws_col;
        if (seenBefore) {
            screen_.DisplayChanged(DisplayChange::Resized);
        }
    }
}

void TerminalKeyboard::ReadTerminal() {
    if (!ReadChunk()) {
        return;
    }
    if (watchSize_) {
        LookAtWindowSize();
    }
    if (decoder_.Pending()) {
        AwaitRestOfSequence();
    }
    if (std::optional<int> style = decoder_.TakeCursorStyle(); style && cursorStyleNamed_) {
        cursorStyleNamed_(*style);
    }
    int bells = decoder_.TakeBells();
    for (int i = 0; i < bells; ++i) {
        screen_.Bell();
    }
    if (bells > 0) {
        screen_.Flush();
    }
}

// One read of what the terminal has; false when nothing came. The end of the terminal ends the
// program.
bool TerminalKeyboard::ReadChunk() {
    char bytes[kReadChunk];
    for (;;) {
        ssize_t n = read(fd_, bytes, sizeof bytes);
        if (n > 0) {
            decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)));
            drainedAtNs_ = static_cast<std::size_t>(n) < sizeof bytes ? NowNs() : -1;
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            return false;
        }
        TerminalGone();
    }
}

void TerminalKeyboard::AwaitRestOfSequence() {
    long long deadline = NowMs() + kEscapeDelayMs;
    while (decoder_.Pending()) {
        long long left = deadline - NowMs();
        pollfd in{fd_, POLLIN, 0};
        if (left <= 0 || poll(&in, 1, static_cast<int>(left)) == 0) {
            decoder_.Timeout();
            return;
        }
        if ((in.revents & POLLIN) != 0) {
            ReadChunk();
        } else if ((in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            TerminalGone();
        }
    }
}

// The terminal hung up (its window closed, the connection dropped): nothing can be shown or
// typed any more. The modes are put back as far as the terminal still takes them, nothing is
// written, and the program ends as a hangup ends it, whether or not SIGHUP itself came.
void TerminalKeyboard::TerminalGone() {
    MarkTerminalGone();
    RestoreTerminal();
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
    raise(SIGHUP);
    _exit(128 + SIGHUP);
}
