// Job control: whether a stop of the run can ever be continued.
#include "platform/posix/job_control.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/posix/posix_signals.h"

namespace {

// Deep enough for a board's menu started through a shell or two.
constexpr int kMaxAncestors = 32;

// The parent of pid, from the system's process table (/proc/pid/stat: pid (name) state ppid
// ...; the name may hold blanks and parentheses); -1 when it cannot be read.
pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return -1;
    }
    auto nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) {
        return -1;
    }
    std::istringstream rest(line.substr(nameEnd + 1));
    std::string state;
    pid_t parent = -1;
    if (!(rest >> state >> parent)) {
        return -1;
    }
    return parent;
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

}  // namespace

bool RunCanBeStopped() { return !StopIgnoredAtStart() && GroupHasItsShell(); }
