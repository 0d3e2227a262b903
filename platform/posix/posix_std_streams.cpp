// Standard input read a byte at a time and standard output kept until flushed, on file
// descriptors that another program may have left non-blocking.
#include "platform/posix/posix_std_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/posix/posix_signals.h"
#include "platform/posix/write_all.h"

namespace {

// Waits until standard input has a byte or its end (fd 0 may have been left non-blocking by
// another program), or a signal wants attention: 0 for the byte, else kInputBreak, or the display
// change as kDisplayResized or kDisplayContinued.
int AwaitInput() {
    for (;;) {
        if (TakeBreakSignal()) {
            return kInputBreak;
        }
        pollfd fds[2] = {{0, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
        nfds_t count = fds[1].fd >= 0 ? 2 : 1;
        // In the background the screen comes back when the run is seen in the foreground again.
        int ready = poll(fds, count, RunInBackground() ? kBackgroundLookMs : -1);
        if (ready < 0 && errno != EINTR) {
            return 0;  // the read tells what is wrong
        }
        if (TakeBreakSignal()) {
            return kInputBreak;
        }
        if (ready > 0 && fds[0].revents != 0) {
            return 0;
        }
        if (count == 2 && (fds[1].revents & POLLIN) != 0) {
            DrainSignalWake();
            if (std::optional<DisplayChange> change = TakeDisplayChange()) {
                return *change == DisplayChange::Continued ? kDisplayContinued : kDisplayResized;
            }
        }
    }
}

// Whether fd is the console: the controlling terminal of this process. tcgetpgrp answers only on
// the controlling terminal, so it alone tells it apart from files, pipes and other terminals; its
// foreground group, compared with the one of /dev/tty, also tells it apart from the master side of
// another terminal, which answers with that terminal's group. (tcgetsid would do as well, but
// emulators of other processors' programs leave it untranslated.)
bool IsConsole(int fd, pid_t consoleGroup) {
    return consoleGroup >= 0 && tcgetpgrp(fd) == consoleGroup;
}

// The foreground process group of the controlling terminal, or -1 without one. Opened without
// waiting for a serial line's carrier.
pid_t ConsoleGroup() {
    int tty = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (tty < 0) {
        return -1;
    }
    pid_t group = tcgetpgrp(tty);
    close(tty);
    return group;
}

// Whether fd is the user's side of a terminal: the master side of a pseudo-terminal answers
// TIOCGPTN, and every master shares one device number.
bool IsTerminalDevice(int fd, struct stat& status) {
    unsigned int number = 0;
    return isatty(fd) == 1 && fstat(fd, &status) == 0 && ioctl(fd, TIOCGPTN, &number) != 0;
}

// Standard input and output on one terminal: that terminal is the console, whether or not it is
// the controlling terminal of the session, as for a program that board software starts on a
// pseudo-terminal of its own.
bool InAndOutOnOneTerminal() {
    struct stat input {};
    struct stat output {};
    return IsTerminalDevice(0, input) && IsTerminalDevice(1, output) &&
           input.st_rdev == output.st_rdev;
}

}  // namespace

PosixStdStreams::PosixStdStreams() {
    pid_t consoleGroup = ConsoleGroup();
    bool oneTerminal = InAndOutOnOneTerminal();
    inputIsConsole_ = oneTerminal || IsConsole(0, consoleGroup);
    outputIsConsole_ = oneTerminal || IsConsole(1, consoleGroup);
}

// Bytes are read one at a time, so that nothing meant for the next reader of the input is taken.
// In scripted use at a terminal its Ctrl-C breaks the run off, as the break key does.
int PosixStdStreams::ReadInputByte() {
    FlushOutput();
    for (;;) {
        if (int woken = AwaitInput(); woken != 0) {
            return woken;
        }
        unsigned char byte = 0;
        ssize_t n = read(0, &byte, 1);
        if (n == 1) {
            return byte;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        return -1;
    }
}

// A gone reader ends the program by SIGPIPE until the work is done, and then only fails the
// write; other errors lose the bytes.
void PosixStdStreams::FlushOutput() {
    WriteAll(1, output_);
    output_.clear();
}

// One write, so that the line is not torn by what another program writes to the same stream. A
// gone reader of standard error only loses the line: its SIGPIPE, held while the line is written,
// is taken back unless one was waiting already, so that the run keeps its own exit status.
void PosixStdStreams::WriteErrorLine(std::string_view line) {
    std::string whole(line);
    whole += '\n';
    sigset_t pipe;
    sigset_t before;
    sigset_t waiting;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &before);
    sigpending(&waiting);
    bool waitedBefore = sigismember(&waiting, SIGPIPE) == 1;
    WriteAll(2, whole);
    if (!waitedBefore) {
        timespec none{};
        while (sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
