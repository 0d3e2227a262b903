// Assembling the Windows platform: which handles are the console, the screen and the keyboard.
#include <windows.h>

#include <memory>
#include <string_view>

#include "platform/colour_choice.h"
#include "platform/memory_reserve.h"
#include "platform/system_platform.h"
#include "platform/terminal/presented_screen.h"
#include "platform/windows/console_keyboard.h"
#include "platform/windows/console_presenter.h"
#include "platform/windows/windows_console.h"
#include "platform/windows/windows_file_system.h"
#include "platform/windows/windows_process.h"
#include "platform/windows/windows_std_streams.h"
#include "platform/windows/write_all.h"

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
    start.colour = ColoursWanted();
    return start;
}

struct WindowsParts : PlatformParts {
    WindowsParts();
    ~WindowsParts() override;

    HANDLE openedInput = INVALID_HANDLE_VALUE;    // CONIN$, when opened here
    HANDLE openedOutput = INVALID_HANDLE_VALUE;   // CONOUT$, when opened here
    std::unique_ptr<ConsolePresenter> presenter;  // none without a console
    WindowsStdStreams windowsStreams;
    WindowsFileSystem windowsFiles;
    WindowsProcess windowsProcess;
};

WindowsParts::WindowsParts() : PlatformParts(windowsStreams, windowsFiles, windowsProcess) {
    InstallConsoleHandler();
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!windowsStreams.InputIsConsole()) {
        input = openedInput = OpenConsole(L"CONIN$");
    }
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!windowsStreams.OutputIsConsole()) {
        output = openedOutput = OpenConsole(L"CONOUT$");
    }
    if (input != INVALID_HANDLE_VALUE) {
        SetKeyMode(input);
    }
    if (output != INVALID_HANDLE_VALUE) {
        ConsolePresenter::Start start = ScreenStart(output);
        presenter = std::make_unique<ConsolePresenter>(output, start);
        auto presented =
            std::make_unique<PresentedScreen>(presenter.get(), start.rows, start.columns);
        presented->SetCursor(start.cursorRow, start.cursorColumn);
        screen = std::move(presented);
    } else {
        screen = std::make_unique<PresentedScreen>(nullptr);
    }
    keyboard = std::make_unique<ConsoleKeyboard>(input, *screen);
}

// Whatever end the console did not complete, the console is handed back here.
WindowsParts::~WindowsParts() {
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

}  // namespace

std::unique_ptr<PlatformParts> AssemblePlatform() { return std::make_unique<WindowsParts>(); }

void EndAtOnce(std::string_view report, int status) {
    RestoreConsole();
    WriteStartReport(report);
    WriteStartErrorLine(kOutOfMemoryLine);
    ExitProcess(static_cast<UINT>(status));
}

void WriteStartReport(std::string_view bytes) { WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes); }

void WriteStartErrorLine(std::string_view line) {
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    WriteAll(errors, line);
    WriteAll(errors, "\r\n");
}
