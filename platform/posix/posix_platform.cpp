// Assembling the POSIX platform: which device is the console, the screen and the keyboard.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/colour_choice.h"
#include "platform/memory_reserve.h"
#include "platform/posix/locale_charset.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_signals.h"
#include "platform/posix/posix_std_streams.h"
#include "platform/posix/raw_mode.h"
#include "platform/posix/terminal_keyboard.h"
#include "platform/posix/terminal_presenter.h"
#include "platform/posix/terminal_restore.h"
#include "platform/posix/write_all.h"
#include "platform/system_platform.h"
#include "platform/terminal/key_modes.h"
#include "platform/terminal/presented_screen.h"
#include "platform/terminal/terminal_traits.h"

namespace {

// A standard stream that was closed is opened on /dev/null, so that no file the program opens
// takes its number: closed input then reads as empty, closed output takes what is written.
void OpenMissingStandardFds() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            int opened = open("/dev/null", O_RDWR | O_NOCTTY);
            if (opened != fd && opened >= 0) {
                close(opened);
            }
        }
    }
}

// Whether the console on standard input is the run's controlling terminal, or has been made it:
// a run that leads its session without one (board software that starts it on a pseudo-terminal
// of its own, setsid) takes it, unless it is another session's; then window changes and hangups
// reach the run as signals.
bool ConsoleControlsTheRun() {
    // A terminal tells its session only to the processes it controls. (The device of /dev/tty,
    // opened, is /dev/tty's own, never the terminal's, so it cannot be compared.)
    pid_t session = getsid(0);
    if (tcgetsid(0) == session) {
        return true;
    }
    return session == getpid() && ioctl(0, TIOCSCTTY, 0) == 0;
}

std::string_view Term() {
    const char* term = std::getenv("TERM");
    return term != nullptr ? term : "";
}

// Keys come from the terminal the screen is drawn on: its keyboard gets the run's modes with the
// first screen, and the bytes that put them back are kept first, so that every end restores them.
// Where keys are read from it, the first screen asks it for the user's cursor style too; the
// answer comes among the keys, whenever the terminal sends it.
void SetKeyModes(TerminalPresenter& terminal, bool keysRead) {
    SetKeyModesRestoreBytes(kKeyModesRestore);
    terminal.SetStartModes(kKeyModesStart);
    if (keysRead && AnswersCursorStyleQuery(Term())) {
        terminal.SendAhead(kCursorStyleQuery);
    }
}

// How the screen is drawn: by TERM (and mlterm's own variable), and without colours when NO_COLOR
// is set and not empty.
CellEncoder::Options ScreenOptions(const TerminalCharset& charset) {
    std::string_view term = Term();
    CellEncoder::Options options;
    options.charset = charset;
    options.linuxConsole = IsLinuxConsole(term);
    options.backgroundErase = ErasesInBackgroundColour(term);
    options.colour = ColoursWanted();
    options.cursorColour = options.colour && TakesCursorColour(term);
    options.defaultCursorStyle = DefaultCursorStyle(term);
    const char* mlterm = std::getenv("MLTERM");
    options.blockCursors = WantsBlockCursors(term, mlterm != nullptr && *mlterm != '\0');
    return options;
}

struct PosixParts : PlatformParts {
    PosixParts();
    ~PosixParts() override;

    int ttyFd = -1;  // /dev/tty, when the screen or the keyboard needs it
    std::unique_ptr<TerminalPresenter> presenter;  // none without a terminal to draw on
    PosixStdStreams posixStreams;
    PosixFileSystem posixFiles;
    PosixProcess posixProcess{posixStreams};
};

PosixParts::PosixParts() : PlatformParts(posixStreams, posixFiles, posixProcess) {
    OpenMissingStandardFds();
    InstallTerminalSignals();
    bool inputIsConsole = posixStreams.InputIsConsole();
    int screenFd = 1;
    if (!posixStreams.OutputIsConsole()) {
        ttyFd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (!inputIsConsole && ttyFd >= 0 && tcgetpgrp(ttyFd) != getpgrp()) {
            // A scripted run in the background needs nothing of the terminal, and setting its
            // modes from there would stop the job.
            close(ttyFd);
            ttyFd = -1;
        }
        screenFd = ttyFd;
    }
    int keyFd = inputIsConsole ? 0 : ttyFd;
    // With standard input redirected the terminal still gets the run's modes, or its line
    // discipline would echo stray keys over the screen.
    EnterRawMode(keyFd >= 0 ? keyFd : screenFd, !inputIsConsole);
    TerminalCharset charset = CharsetOfLocale();
    std::function<void(int)> cursorStyleNamed;
    if (screenFd >= 0) {
        presenter = std::make_unique<TerminalPresenter>(screenFd, ScreenOptions(charset));
        if (keyFd >= 0) {
            SetKeyModes(*presenter, inputIsConsole);
        }
    }
    auto presented = std::make_unique<PresentedScreen>(presenter.get());
    if (presenter) {
        cursorStyleNamed = [terminal = presenter.get(), shown = presented.get()](int style) {
            terminal->SetOriginalCursorStyle(style, shown->Grid());
        };
    }
    screen = std::move(presented);
    auto keys = std::make_unique<TerminalKeyboard>(keyFd, *screen, charset, KeyFamilyOf(Term()),
                                                   std::move(cursorStyleNamed));
    if (inputIsConsole && !ConsoleControlsTheRun()) {
        keys->WatchWindowSize();
    }
    keyboard = std::move(keys);
}

// Whatever end the console did not complete, the terminal is handed back here.
PosixParts::~PosixParts() {
    RestoreTerminal();
    keyboard.reset();
    screen.reset();
    presenter.reset();
    if (ttyFd >= 0) {
        close(ttyFd);
    }
}

}  // namespace

std::unique_ptr<PlatformParts> AssemblePlatform() { return std::make_unique<PosixParts>(); }

void EndAtOnce(std::string_view report, int status) {
    RestoreTerminal();
    WriteAll(STDOUT_FILENO, report);
    WriteStartErrorLine(kOutOfMemoryLine);
    _exit(status);
}

void WriteStartReport(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

void WriteStartErrorLine(std::string_view line) {
    WriteAll(STDERR_FILENO, line);
    WriteAll(STDERR_FILENO, "\n");
}
