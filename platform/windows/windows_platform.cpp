// Assembling the Windows platform: which handles are the console, the screen and the keyboard.
#include <windows.h>

#include <cstdlib>
#include <memory>

#include "platform/system_platform.h"
#include "platform/terminal/presented_screen.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_presenter.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_process.h"
#include "platform/windows/windows_std_streams.h"

namespace {

// The wait that makes a console on a terminal (wine's) take the keys raw from the start, so
// that none typed before the first real wait is lost.
constexpr DWORD kFirstWaitMs = 1;

// The console itself when a standard stream is redirected, as /dev/tty is on POSIX; none when
// the process has no console.
HANDLE OpenConsole(const wchar_t* name) {
    HANDLE handle =
        CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE && !IsConsoleHandle(handle)) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

// Keys come one by one, without echo, Ctrl-C among them; the window's changes come as events.
void SetKeyMode(HANDLE input) {
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) {
        return;
    }
    SaveInputMode(input, mode);
    DWORD keys = (mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                             ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT)) |
                 ENABLE_WINDOW_INPUT;
    SetConsoleMode(input, keys);
    WaitForSingleObject(input, kFirstWaitMs);
}

// The console's state at start, drawn without colours when NO_COLOR is set and not empty.
ConsolePresenter::Start ScreenStart(HANDLE output) {
    ConsolePresenter::Start start = ConsolePresenter::ReadStart(output);
    const char* noColor = std::getenv("NO_COLOR");
    start.colour = noColor == nullptr || *noColor == '\0';
    return start;
}

}  // namespace

struct SystemPlatform::Parts {
    Parts();
    ~Parts();

    HANDLE openedInput = INVALID_HANDLE_VALUE;   // CONIN$, when opened here
    HANDLE openedOutput = INVALID_HANDLE_VALUE;  // CONOUT$, when opened here
    WindowsStdStreams streams;
    std::unique_ptr<ConsolePresenter> presenter;  // none without a console
    std::unique_ptr<PresentedScreen> screen;
    std::unique_ptr<ConsoleKeyboard> keyboard;
    WindowsFileSystem files;
    WindowsProcess process;
};

SystemPlatform::Parts::Parts() {
    InstallConsoleHandler();
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!streams.InputIsConsole()) {
        input = openedInput = OpenConsole(L"CONIN$");
    }
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!streams.OutputIsConsole()) {
        output = openedOutput = OpenConsole(L"CONOUT$");
    }
    if (input != INVALID_HANDLE_VALUE) {
        SetKeyMode(input);
    }
    if (output != INVALID_HANDLE_VALUE) {
        ConsolePresenter::Start start = ScreenStart(output);
        presenter = std::make_unique<ConsolePresenter>(output, start);
        screen = std::make_unique<PresentedScreen>(presenter.get(), start.rows, start.columns);
        screen->SetCursor(start.cursorRow, start.cursorColumn);
    } else {
        screen = std::make_unique<PresentedScreen>(nullptr);
    }
    keyboard = std::make_unique<ConsoleKeyboard>(input, presenter.get());
}

// Whatever end the console did not complete, the console is handed back here.
SystemPlatform::Parts::~Parts() {
    RestoreConsole();
    keyboard.reset();
    screen.reset();
    presenter.reset();
    for (HANDLE opened : {openedInput, openedOutput}) {
        if (opened != INVALID_HANDLE_VALUE) {
            CloseHandle(opened);
        }
    }
}

SystemPlatform::SystemPlatform() : parts_(new Parts) {}
SystemPlatform::~SystemPlatform() { delete parts_; }
TextScreen& SystemPlatform::Screen() { return *parts_->screen; }
Keyboard& SystemPlatform::Keys() { return *parts_->keyboard; }
StdStreams& SystemPlatform::Streams() { return parts_->streams; }
FileSystem& SystemPlatform::Files() { return parts_->files; }
Process& SystemPlatform::ThisProcess() { return parts_->process; }
