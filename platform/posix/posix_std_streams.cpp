// Standard input read a byte at a time and standard output kept until flushed, on file
// descriptors that another program may have left non-blocking.
#include "platform/posix/posix_std_streams.h"

#include <errno.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/posix/write_all.h"

namespace {

// fd 0 may have been left non-blocking by another program: then wait for it.
void AwaitInput() {
    pollfd ready{0, POLLIN, 0};
    poll(&ready, 1, -1);
}

// Whether fd is the console: a terminal, and the controlling terminal of this session. tcgetsid
// fails on anything but a terminal, so it alone tells a terminal apart; a terminal that is not the
// controlling one (another login's) counts as any other device.
bool IsConsole(int fd, pid_t session) { return tcgetsid(fd) == session && session >= 0; }

}  // namespace

PosixStdStreams::PosixStdStreams() {
    pid_t session = getsid(0);
    inputIsConsole_ = IsConsole(0, session);
    outputIsConsole_ = IsConsole(1, session);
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

// A gone reader ends the program by SIGPIPE; other errors lose the bytes.
void PosixStdStreams::FlushOutput() {
    WriteAll(1, output_);
    output_.clear();
}
