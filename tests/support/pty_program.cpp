// The pseudo-terminal harness: openpty, the child's start, a poll loop on the master side, and
// the kernel's reports of the process from /proc and wait4.
#include "support/pty_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

// Starts a program on a pseudo-terminal, types to it and follows its output and its process. The
// constructor prepares arguments and environment, opens the terminal and forks; the child makes
// the slave side its standard streams and execs. Output comes in only through Pump, which appends
// to bytes_, notes the time in arrivals_ and passes the chunk to Took, so the state seen by a test
// advances only while one of the waits is pumping. WaitExit reaps the process and sets ended_,
// which HasEnded and the destructor consult first.
extern char** environ;

namespace {

long long NowMs() { return MonotonicNs() / 1000000; }

// The "=" must follow the name directly, so that TERM matches "TERM=xterm" but not "TERMINFO=/x".
bool HasName(std::string_view variable, std::string_view name) {
    return variable.starts_with(name) && variable.size() > name.size() &&
           variable[name.size()] == '=';
}

// Removes the variable called name from variables.
void Unset(std::vector<std::string>& variables, std::string_view name) {
    std::erase_if(variables, [&](const std::string& variable) { return HasName(variable, name); });
}

// This process's environment with the terminal's defaults and then changes applied; made before
// the fork, so that the child only has to exec.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> variables;
    for (char** v = environ; *v != nullptr; ++v) {
        variables.emplace_back(*v);
    }
    // The caller's changes come after the defaults, so a change of TERM replaces the default one.
    // An entry without "=", as NO_COLOR here, only removes the variable.
    std::vector<std::string> all{"TERM=xterm-256color", "LC_ALL=C.UTF-8", "NO_COLOR"};
    all.insert(all.end(), changes.begin(), changes.end());
    for (const std::string& change : all) {
        std::size_t equals = change.find('=');
        Unset(variables, std::string_view(change).substr(0, equals));
        if (equals != std::string::npos) {
            variables.push_back(change);
        }
    }
    return variables;
}

// The pointers lead into the strings' own buffers: strings must outlive them and stay unchanged
// until the exec. The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// In the child: only system calls from here on, then the program; never returns.
[[noreturn]] void StartChild(int slave, const std::string& directory,
                             const PtyProgram::Options& options, char* const argv[],
                             char* const envp[]) {
    // A new session has no controlling terminal yet, and its leader may take one; TIOCSCTTY would
    // fail without this step.
    setsid();
    if (options.controllingTerminal) {
        ioctl(slave, TIOCSCTTY, 0);
    }
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) {
        close(slave);
    }
    if (chdir(directory.c_str()) != 0) {
        _exit(126);
    }
    // A relative path is taken from the program's directory, since chdir came first. Redirecting
    // after the terminal was put on all three streams replaces just the one; standard error stays
    // on the terminal.
    if (!options.inputFile.empty()) {
        int fd = open(options.inputFile.c_str(), O_RDONLY);
        dup2(fd, 0);
        close(fd);
    }
    if (!options.outputFile.empty()) {
        int fd = open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
    }
    // An ignored signal stays ignored across execve, so the program starts with the hang-up
    // already ignored.
    if (options.hangupIgnored) {
        signal(SIGHUP, SIG_IGN);
    }
    rlimit noCore{0, 0};  // the runs that end by a fault leave no core behind
    setrlimit(RLIMIT_CORE, &noCore);
    execve(argv[0], argv, envp);
    _exit(127);
}

// The fields of /proc/PID/stat after the name in parentheses, which may hold blanks; empty
// when there is no such process.
std::string StatFields(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last parenthesis is sought because the name may hold one itself: "12 (a) b) S 1" gives
    // "S 1", beginning with the state letter.
    std::size_t end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? "" : stat.substr(end + 2);
}

}  // namespace

PtyProgram::PtyProgram(const char* path, std::vector<std::string> arguments)
    : PtyProgram(Options{.inputFile = "",
                         .outputFile = "",
                         .rows = 25,
                         .columns = 80,
                         .hangupIgnored = false,
                         .program = path,
                         .arguments = std::move(arguments),
                         .environment = {},
                         .latin1 = false}) {}

PtyProgram::PtyProgram(Options options) : directory_("pty") {
    std::vector<std::string> args{options.program.empty() ? TVRNK_BINARY : options.program};
    args.insert(args.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> variables = ChildEnvironment(options.environment);
    // argv and envp point into args and variables, so neither vector may change between here and
    // the fork.
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(variables);
    const std::string directory = directory_.Path().string();

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    // Programs started later must not hold this terminal.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // The flag belongs to this descriptor alone: the child's dup2 copies on 0 to 2 do not have it
    // and survive the exec. This process keeps its slave open, so the modes can still be read
    // after the program has closed its copies.
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Read before the fork, when the program cannot have changed them yet.
    tcgetattr(slave_, &modesAtStart_);

    startNs_ = MonotonicNs();
    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        close(master_);
        StartChild(slave_, directory, options, argv.data(), envp.data());
    }
}

PtyProgram::~PtyProgram() {
    // A child not yet reaped keeps its pid even when it has ended, so the kill cannot reach
    // another process that was given the same number.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    close(slave_);
}

// Takes in what the program wrote within timeoutMs; false when nothing came. Once the terminal
// is closed there is nothing to take in: only the time passes.
bool PtyProgram::Pump(int timeoutMs) {
    if (master_ < 0) {
        poll(nullptr, 0, timeoutMs);
        return false;
    }
    pollfd in{master_, POLLIN, 0};
    if (poll(&in, 1, timeoutMs) <= 0 || (in.revents & POLLIN) == 0) {
        return false;
    }
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    bytes_.append(buffer, static_cast<std::size_t>(n));
    // The total after this chunk is stored, not its length, so that FirstByteNs can compare it
    // with a mark.
    arrivals_.emplace_back(bytes_.size(), MonotonicNs());
    Took(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
}

// The condition is tested before the time, so one that already holds succeeds even with a timeout
// of 0.
bool PtyProgram::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    while (!pred()) {
        long long left = deadline - NowMs();
        if (left <= 0) {
            ReportTimeout("a condition", timeoutMs);
            return false;
        }
        // At most 20 ms at a time, because a condition may depend on something that brings no
        // output, such as the terminal's modes.
        Pump(static_cast<int>(std::min(left, 20LL)));
    }
    return true;
}

bool PtyProgram::WaitForBytes(std::string_view text, std::size_t mark, int timeoutMs) {
    return WaitFor(
        [&] {
            // A mark beyond the end is cut to the end, as substr would throw. The whole buffer is
            // searched from there, so text split over two reads is found too.
            return std::string_view(bytes_).substr(std::min(mark, bytes_.size())).find(text) !=
                   std::string_view::npos;
        },
        timeoutMs);
}

bool PtyProgram::WaitQuiet(int quietMs, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
        // Silence alone is not enough: a program still computing is silent as well. It must also
        // sleep in all its threads or have ended.
        if (!Pump(quietMs) && (Blocked() || HasEnded())) {
            return true;
        }
    }
    ReportTimeout("quiet", timeoutMs);
    return false;
}

// mark is a size of bytes_; the answer begins with the first byte beyond it and ends at the first
// gap of quietMs. Unlike WaitQuiet, this does not look at the process's state.
bool PtyProgram::WaitAnswered(std::size_t mark, int quietMs, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    if (!WaitFor([&] { return bytes_.size() > mark; }, timeoutMs)) {
        return false;
    }
    while (Pump(quietMs)) {
        if (NowMs() > deadline) {
            ReportTimeout("an answer's end", timeoutMs);
            return false;
        }
    }
    return true;
}

bool PtyProgram::RunsFor(int ms) {
    long long deadline = NowMs() + ms;
    for (long long left = ms; left > 0; left = deadline - NowMs()) {
        if (HasEnded()) {
            return false;
        }
        // Output is taken in meanwhile, so that the program does not stall on a full terminal
        // buffer and merely seem to run on.
        Pump(static_cast<int>(std::min(left, 20LL)));
    }
    return !HasEnded();
}

int PtyProgram::WaitExit(int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        rusage usage{};
        // The status is returned as wait4 gives it, to be read with WIFEXITED and its like.
        // Reaping happens once, so only one call can get it.
        if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
            ended_ = true;
            // Microseconds are added before the division, so 600 of user and 600 of system time
            // count as 1 ms, not 0.
            cpuTimeAtExitMs_ = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
                               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
            maxRssKb_ = usage.ru_maxrss;
            // What the program wrote just before its end may still lie in the terminal; it is read
            // until 20 ms bring nothing.
            while (Pump(20)) {
            }
            return status;
        }
        long long left = deadline - NowMs();
        if (left <= 0) {
            ReportTimeout("the end", timeoutMs);
            return -1;
        }
        Pump(static_cast<int>(std::min(left, 20LL)));
    }
}

// Looks without reaping, so that WaitExit still gets the status.
bool PtyProgram::HasEnded() const {
    if (ended_) {
        return true;
    }
    siginfo_t info{};
    // With WNOHANG the call also returns 0 when nothing has ended; info then keeps its zero pid,
    // which the comparison tells apart.
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
}

void PtyProgram::ReportTimeout(std::string_view wait, int timeoutMs) const {
    std::cerr << "The wait for " << wait << " gave up after " << timeoutMs
              << " ms; the screen then:\n"
              << ScreenText() << std::flush;
}

// Control bytes as C escapes, so that the report does not drive the terminal it is read on.
std::string PtyProgram::ScreenText() const {
    constexpr std::size_t kShown = 400;
    std::string_view last(bytes_);
    // Of 1000 bytes the first 600 are dropped; of 100 none are.
    last.remove_prefix(last.size() - std::min(last.size(), kShown));
    std::ostringstream text;
    text << "the last " << last.size() << " of " << bytes_.size() << " bytes: ";
    // Taken as unsigned, so that bytes from 0x80 up are not negative and mistaken for control
    // bytes.
    for (unsigned char c : last) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text << escaped;
        } else {
            text << c;
        }
    }
    text << "\n";
    return text.str();
}

long long PtyProgram::FirstByteNs(std::size_t mark) const {
    // After chunks of 10 and 5 bytes the ends are 10 and 15: mark 9 gives the first chunk's time,
    // mark 10 the second's, and mark 15 gives 0, nothing having come after it.
    for (const auto& [end, ns] : arrivals_) {
        if (end > mark) {
            return ns;
        }
    }
    return 0;
}

void PtyProgram::Send(std::string_view bytes) {
    // The terminal may take only part of the bytes, so the rest is offered again. An interrupted
    // write is repeated; any other failure throws.
    while (!bytes.empty()) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            throw std::runtime_error("write to the terminal failed");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PtyProgram::SetWindowSize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // When the size changes, the kernel sends SIGWINCH to the terminal's foreground process group.
    ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProgram::CloseTerminal() {
    close(master_);
    // The -1 tells Pump to let only time pass and keeps the destructor from closing the number
    // again, which might belong to another file by then.
    master_ = -1;
}

termios PtyProgram::Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
}

void PtyProgram::SetModes(const termios& modes) { tcsetattr(slave_, TCSANOW, &modes); }

// A thread's state is the first field after its name.
bool PtyProgram::Blocked() const {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid_) + "/task", error);
    if (error) {
        return false;
    }
    bool any = false;
    for (const auto& task : tasks) {
        // A thread that vanished after the listing gives empty fields and counts as not blocked.
        // So does an ended process in state Z, which is why WaitQuiet asks HasEnded too.
        if (!StatFields(task.path() / "stat").starts_with('S')) {
            return false;
        }
        any = true;
    }
    return any;
}

long PtyProgram::BlockedSystemCall() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    // For a running process the file holds a word instead of a number, so the read fails and -1 is
    // returned.
    if (!(file >> number)) {
        return -1;
    }
    return number;
}

// The user and system ticks are fields 14 and 15; the fields taken in start with the third.
long long PtyProgram::CpuTimeMs() const {
    std::istringstream fields(StatFields("/proc/" + std::to_string(pid_) + "/stat"));
    std::string field;
    for (int number = 3; number < 14 && fields >> field; ++number) {
    }
    long long userTicks = -1;
    long long systemTicks = -1;
    fields >> userTicks >> systemTicks;
    // With no fields to read the stream has already failed, and both values keep their -1.
    // Otherwise, at 100 ticks a second, 7 user and 5 system ticks give 120 ms.
    if (systemTicks < 0) {
        return -1;
    }
    return (userTicks + systemTicks) * 1000 / sysconf(_SC_CLK_TCK);
}

// Compared member by member, as the bytes of the whole structure could differ in padding. The line
// discipline and the separate speed members take no part.
bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// One of these flags left on is enough for false. ICRNL counts because it would turn the carriage
// return of Enter into a line feed. Output flags are not looked at.
bool RawModeIsOn(const termios& modes) {
    return (modes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) == 0 &&
           (modes.c_iflag & (IXON | ICRNL)) == 0;
}
