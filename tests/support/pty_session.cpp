// The pseudo-terminal harness.
#include "support/pty_session.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace {

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int ColourIndex(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour) ||
        !VTERM_COLOR_IS_INDEXED(&colour)) {
        return -1;
    }
    return colour.indexed.idx;
}

// In the child: never returns.
[[noreturn]] void StartChild(int slave, const std::filesystem::path& directory,
                             const PtySession::Options& options) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) {
        close(slave);
    }
    if (chdir(directory.c_str()) != 0) {
        _exit(126);
    }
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
    if (options.hangupIgnored) {
        signal(SIGHUP, SIG_IGN);
    }
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("NO_COLOR");
    for (const std::string& variable : options.environment) {
        std::size_t equals = variable.find('=');
        if (equals == std::string::npos) {
            unsetenv(variable.c_str());
        } else {
            setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
    }
    const char* program = options.program.empty() ? TVRNK_BINARY : options.program.c_str();
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& argument : options.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
}

}  // namespace

void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct EmulatorCallbacks {
    static int Bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto* session = static_cast<PtySession*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) {
            session->cursorVisible_ = value->boolean != 0;
        } else if (prop == VTERM_PROP_CURSORSHAPE) {
            session->cursorShape_ = value->number;
        }
        return 1;
    }
    // Key encodings and the emulator's answers to queries; only the key's bytes are kept.
    static void Output(const char* bytes, std::size_t length, void* user) {
        static_cast<PtySession*>(user)->keyBytes_.append(bytes, length);
    }
};

PtySession::PtySession(Options options) : directory_("e2e"), latin1_(options.latin1) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        throw std::runtime_error("openpty failed");
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    tcgetattr(slave_, &modesAtStart_);

    vt_ = vterm_new(options.rows, options.columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    static VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = EmulatorCallbacks::SetTermProp;
        c.bell = EmulatorCallbacks::Bell;
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(vt_, EmulatorCallbacks::Output, this);

    pid_ = fork();
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
        close(master_);
        StartChild(slave_, directory_.Path(), options);
    }
}

PtySession::~PtySession() {
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    close(slave_);
    vterm_free(vt_);
}

// Takes in what the program wrote within timeoutMs; false when nothing came.
bool PtySession::Pump(int timeoutMs) {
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
    Emulate(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
}

bool PtySession::WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    while (!pred()) {
        long long left = deadline - NowMs();
        if (left <= 0) {
            ReportTimeout("a condition", timeoutMs);
            return false;
        }
        Pump(static_cast<int>(std::min(left, 20LL)));
    }
    return true;
}

bool PtySession::WaitForRow(int row, std::string_view text, int timeoutMs) {
    return WaitFor([&] { return RowText(row) == text; }, timeoutMs);
}

bool PtySession::WaitQuiet(int quietMs, int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    while (NowMs() < deadline) {
        if (!Pump(quietMs) && (Blocked() || HasEnded())) {
            return true;
        }
    }
    ReportTimeout("quiet", timeoutMs);
    return false;
}

bool PtySession::RunsFor(int ms) {
    long long deadline = NowMs() + ms;
    for (long long left = ms; left > 0; left = deadline - NowMs()) {
        if (HasEnded()) {
            return false;
        }
        Pump(static_cast<int>(std::min(left, 20LL)));
    }
    return !HasEnded();
}

// Looks without reaping, so that WaitExit still gets the status.
bool PtySession::HasEnded() const {
    if (ended_) {
        return true;
    }
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
}

void PtySession::ReportTimeout(std::string_view wait, int timeoutMs) const {
    std::cerr << "The wait for " << wait << " gave up after " << timeoutMs
              << " ms; the screen then:\n"
              << ScreenText() << std::flush;
}

std::string PtySession::ScreenText() const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::ostringstream text;
    for (int row = 1; row <= rows; ++row) {
        text << (row < 10 ? " " : "") << row << "|" << RowText(row) << "\n";
    }
    text << "cursor at row " << CursorRow() << ", column " << CursorColumn()
         << (cursorVisible_ ? "" : ", hidden") << "\n";
    return text.str();
}

// A Latin-1 byte is the code point of the same number, which the emulator takes as UTF-8.
void PtySession::Emulate(std::string_view bytes) {
    if (!latin1_) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        return;
    }
    std::string utf8;
    for (char c : bytes) {
        AppendUtf8(static_cast<unsigned char>(c), utf8);
    }
    vterm_input_write(vt_, utf8.data(), utf8.size());
}

void PtySession::Send(std::string_view bytes) {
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

void PtySession::SendKey(VTermKey key, VTermModifier modifiers) {
    keyBytes_.clear();
    vterm_keyboard_key(vt_, key, modifiers);
    Send(keyBytes_);
}

void PtySession::SendChar(char32_t c, VTermModifier modifiers) {
    keyBytes_.clear();
    vterm_keyboard_unichar(vt_, c, modifiers);
    Send(keyBytes_);
}

void PtySession::Type(std::string_view text) {
    keyBytes_.clear();
    for (char c : text) {
        vterm_keyboard_unichar(vt_, static_cast<unsigned char>(c), VTERM_MOD_NONE);
    }
    Send(keyBytes_);
}

void PtySession::Resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
    vterm_set_size(vt_, rows, columns);
}

void PtySession::CloseTerminal() {
    close(master_);
    master_ = -1;
}

char32_t PtySession::CharAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.chars[0];
}

std::string PtySession::RowText(int row) const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string text;
    for (int column = 1; column <= columns; ++column) {
        char32_t c = CharAt(row, column);
        AppendUtf8(c == 0 ? U' ' : c, text);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

int PtySession::Foreground(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return ColourIndex(cell.fg);
}

int PtySession::Background(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return ColourIndex(cell.bg);
}

bool PtySession::Reverse(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.reverse != 0;
}

int PtySession::CursorRow() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.row + 1;
}

int PtySession::CursorColumn() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.col + 1;
}

bool PtySession::ProbeAutowrap() {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string probe = "\x1b[2H\x1b[2K\x1b[1;" + std::to_string(columns) + "Hxy";
    vterm_input_write(vt_, probe.data(), probe.size());
    return CharAt(2, 1) == U'y';
}

termios PtySession::Modes() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return modes;
}

void PtySession::SetModes(const termios& modes) { tcsetattr(slave_, TCSANOW, &modes); }

int PtySession::WaitExit(int timeoutMs) {
    long long deadline = NowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        rusage usage{};
        if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
            ended_ = true;
            cpuTimeAtExitMs_ = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
                               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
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

// The state is the field after the name in parentheses, which may hold blanks.
bool PtySession::Blocked() const {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid_) + "/task", error);
    if (error) {
        return false;
    }
    bool any = false;
    for (const auto& task : tasks) {
        std::ifstream file(task.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::size_t end = stat.rfind(')');
        if (end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] != 'S') {
            return false;
        }
        any = true;
    }
    return any;
}

long PtySession::BlockedSystemCall() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    if (!(file >> number)) {
        return -1;
    }
    return number;
}

long long PtySession::CpuTimeMs() const {
    std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold blanks; the fields after it are plain numbers.
    std::size_t end = stat.rfind(')');
    if (end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    for (int number = 3; number < 14 && fields >> field; ++number) {
    }
    long long userTicks = -1;
    long long systemTicks = -1;
    fields >> userTicks >> systemTicks;
    if (systemTicks < 0) {
        return -1;
    }
    return (userTicks + systemTicks) * 1000 / sysconf(_SC_CLK_TCK);
}

bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
