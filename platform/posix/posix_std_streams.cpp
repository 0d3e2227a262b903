// Standard input read a byte at a time and standard output kept until flushed, on file
// descriptors that another program may have left non-blocking.
#include "platform/posix/posix_std_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/write_all.h"

namespace {

// fd 0 may have been left non-blocking by another program: then wait for it.
void AwaitInput() {
    pollfd ready{0, POLLIN, 0};
    poll(&ready, 1, -1);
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

}  // namespace

PosixStdStreams::PosixStdStreams() {
    pid_t consoleGroup = ConsoleGroup();
    inputIsConsole_ = IsConsole(0, consoleGroup);
    outputIsConsole_ = IsConsole(1, consoleGroup);
}

// Bytes are read one at a time, so that nothing meant for the next reader of the input is taken.
int PosixStdStreams::ReadInputByte() {
    FlushOutput();
    for (;;) {
        unsigned char byte = 0;
        ssize_t n = read(0, &byte, 1);
        if (n == 1) {
            return byte;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            AwaitInput();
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
