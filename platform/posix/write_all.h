// Writing bytes whole to a file descriptor through the signals that interrupt write(2): the one
// loop of the POSIX layer, and its form for signal handlers.
#pragma once

#include <cstddef>
#include <string_view>

// Writes bytes to fd whole: a write that a signal interrupts is made again, and one to a
// descriptor that another program left non-blocking waits until it takes more. False, with errno
// telling why, when fd takes no more (a hangup, a gone reader, a full disk).
bool WriteAll(int fd, std::string_view bytes);

// The same for a signal handler: async-signal-safe (write(2) alone), and it never waits, so a
// descriptor that would block counts as one that takes no more.
bool WriteAllFromHandler(int fd, const char* bytes, std::size_t length);
