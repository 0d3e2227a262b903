// Job control: whether a stop of the run can ever be continued.
#include "platform/posix/job_control.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>

#include "platform/posix/posix_signals.h"

namespace {

// Deep enough for a board's menu started through a shell or two.
constexpr int kMaxAncestors = 32;

// The parent of pid, from the system's process table (/proc/pid/stat: pid (name) state ppid
// ...; the name may hold blanks and parentheses); -1 when it cannot be read.
pid_t ParentOf(pid_t pid) {
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char bytes[512];
    ssize_t n = read(fd, bytes, sizeof bytes);
    close(fd);
    std::string_view line(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
    auto nameEnd = line.rfind(')');
    // ") S ppid": the state is one letter.
    if (nameEnd == std::string_view::npos || line.size() < nameEnd + 4) {
        return -1;
    }
    std::string_view rest = line.substr(nameEnd + 4);
    pid_t parent = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), parent);
    return error == std::errc() && end != rest.data() ? parent : -1;
}

// A process group is orphaned when no member has a parent in another group of the session. The
// program's own line of ancestors is the one that counts for a job: the first of them outside
// the group must be in the session.
bool GroupHasItsShell() {
    pid_t session = getsid(0);
    pid_t group = getpgrp();
    if (session < 0 || session == getpid()) {
        return false;
    }
    pid_t ancestor = getppid();
    for (int depth = 0; depth < kMaxAncestors && ancestor > 0; ++depth) {
        pid_t ancestorGroup = getpgid(ancestor);
        if (ancestorGroup < 0) {
            return false;
        }
        if (ancestorGroup != group) {
            return getsid(ancestor) == session;
        }
        ancestor = ParentOf(ancestor);
    }
    return false;
}

// A run without a controlling terminal has no job to stop, whatever its ancestors.
bool HasControllingTerminal() {
    int tty = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (tty < 0) {
        return false;
    }
    close(tty);
    return true;
}

}  // namespace

bool RunCanBeStopped() {
    return !StopIgnoredAtStart() && HasControllingTerminal() && GroupHasItsShell();
}
