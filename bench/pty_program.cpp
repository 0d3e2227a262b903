// The benchmarks' pseudo-terminal: forkpty, a poll loop on the master, and the reaping.
#include "pty_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

// Runs a program on a pseudo-terminal and records its output together with the time of each read.
// Pump alone reads the master: it appends to bytes_ and notes the new end in arrivals_, and the
// waiting methods call it in a loop until their condition holds. A caller takes the size of
// Bytes() as its mark before Send, so that earlier output is not taken for the answer. Times are
// those of the reads, so they are close to the real arrival when a wait follows Send at once.
extern char** environ;

namespace {

// This process's environment with the terminal's two variables set; made before the fork so
// that the child only has to exec.
std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
        std::string_view variable(*v);
        // Inherited values are dropped first, since a second entry of the same name could hide the
        // one added below. NO_COLOR is dropped and not set again.
        if (!variable.starts_with("TERM=") && !variable.starts_with("LC_ALL=") &&
            !variable.starts_with("NO_COLOR=")) {
            variables.emplace_back(variable);
        }
    }
    variables.emplace_back("TERM=xterm-256color");
    variables.emplace_back("LC_ALL=C.UTF-8");
    return variables;
}

}  // namespace

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

BenchDirectory::BenchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tvrnk-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    // mkdtemp has replaced the X's in place, so pattern now holds the real name.
    path_ = pattern;
}

BenchDirectory::~BenchDirectory() {
    // The overload with an error code does not throw when a removal fails, as a destructor must
    // not.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

PtyProgram::PtyProgram(const char* path, std::vector<std::string> arguments) {
    std::vector<std::string> variables = ChildEnvironment();
    std::vector<char*> envp;
    for (auto& variable : variables) {
        // envp and argv point into these strings, which must stay unchanged until execve.
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(path)};
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const std::string directory = directory_.Path().string();

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    startNs_ = MonotonicNs();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        // The destructor does not run for a constructor that throws, but directory_ is already
        // built and still removes its directory.
        throw std::runtime_error("forkpty failed");
    }
    if (pid_ == 0) {
        if (chdir(directory.c_str()) == 0) {
            execve(path, argv.data(), envp.data());
        }
        // _exit skips the exit handlers and stream buffers copied from the parent. The constructor
        // does not notice a failed exec; it shows later as a program that ended.
        _exit(127);
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);  // programs started later must not hold this terminal
}

PtyProgram::~PtyProgram() {
    // Once reaped, the pid may belong to another process and must not be signalled. The kill comes
    // before directory_ is destroyed, so the program is gone when its directory is removed.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
}

bool PtyProgram::Pump(int timeoutMs) {
    if (closed_) {
        return false;
    }
    pollfd in{master_, POLLIN, 0};
    int ready = poll(&in, 1, timeoutMs);
    // POLLHUP counts as ready because output may still be waiting; the read then tells whether any
    // is left.
    if (ready <= 0 || (in.revents & (POLLIN | POLLHUP)) == 0) {
        return false;
    }
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        closed_ = true;  // EIO: the program's side of the terminal is closed
        return false;
    }
    bytes_.append(buffer, static_cast<std::size_t>(n));
    arrivals_.emplace_back(bytes_.size(), MonotonicNs());
    return true;
}

bool PtyProgram::WaitFor(std::string_view text, std::size_t mark, int timeoutMs) {
    const long long deadline = MonotonicNs() + timeoutMs * 1000000LL;
    // Searching again from mark finds a text split over two reads. The min keeps substr from
    // throwing when mark lies past the end.
    while (std::string_view(bytes_).substr(std::min(mark, bytes_.size())).find(text) ==
           std::string_view::npos) {
        long long left = (deadline - MonotonicNs()) / 1000000;
        if (left <= 0 || closed_) {
            return false;
        }
        Pump(static_cast<int>(left));
    }
    return true;
}

bool PtyProgram::WaitQuiet(std::size_t mark, int quietMs, int timeoutMs) {
    const long long deadline = MonotonicNs() + timeoutMs * 1000000LL;
    while (bytes_.size() <= mark) {
        long long left = (deadline - MonotonicNs()) / 1000000;
        if (left <= 0 || closed_) {
            return false;
        }
        Pump(static_cast<int>(left));
    }
    // Each read starts the quiet time anew. A closed terminal also ends this loop and counts as
    // quiet. The deadline is checked after a read, so the last wait can overrun it by up to
    // quietMs.
    while (Pump(quietMs)) {
        if (MonotonicNs() > deadline) {
            return false;
        }
    }
    return true;
}

long long PtyProgram::FirstByteNs(std::size_t mark) const {
    for (const auto& [end, ns] : arrivals_) {
        // Reads of 5 and 3 bytes leave the ends 5 and 8: mark 4 gives the first read's time, mark
        // 5 the second's.
        if (end > mark) {
            return ns;
        }
    }
    return 0;
}

void PtyProgram::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("write to the terminal failed");
        }
        // write may take just a part; the rest goes in the next round.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool PtyProgram::Finish(int timeoutMs) {
    const long long deadline = MonotonicNs() + timeoutMs * 1000000LL;
    while (MonotonicNs() < deadline) {
        rusage usage{};
        // wait4 reaps like waitpid but also gives this one child's resource usage; with WNOHANG it
        // returns 0 while the program runs.
        if (wait4(pid_, nullptr, WNOHANG, &usage) == pid_) {
            reaped_ = true;
            maxRssKb_ = usage.ru_maxrss;
            // Output written just before the end can still be in the terminal, so it is read until
            // nothing is ready.
            while (Pump(0)) {
            }
            return true;
        }
        // Reading here keeps the program from blocking on a full terminal before it can end. After
        // closing, Pump returns at once, and the sleep keeps the loop from spinning.
        if (!Pump(10) && closed_) {
            usleep(1000);
        }
    }
    return false;
}
