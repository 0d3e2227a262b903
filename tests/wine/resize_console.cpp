// The wine tests' helper: gives the console of a running program a new screen buffer size, as a
// user's drag of the window's edge does, since wine's console on a terminal passes on no resize
// of the terminal itself.
// Usage: resize_console PROGRAM.exe COLUMNS ROWS; status 0 once the console has the size, 1 when
// no single process runs PROGRAM.exe, 2 when its console is out of reach or refuses the size (one
// smaller than the console's window).
#include <windows.h>
// The process list, which needs the types of windows.h.
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The one process that runs the program; 0 when none does, or more than one.
DWORD ProcessOf(const char* program) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    int count = 0;
    for (BOOL more = Process32First(snapshot, &entry); more;
         more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, program) == 0) {
            found = entry.th32ProcessID;
            ++count;
        }
    }
    CloseHandle(snapshot);
    return count == 1 ? found : 0;
}

bool Resize(DWORD process, SHORT columns, SHORT rows) {
    FreeConsole();
    if (!AttachConsole(process)) {
        std::fprintf(stderr, "resize_console: AttachConsole: error %lu\n", GetLastError());
        return false;
    }
    HANDLE output =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "resize_console: CONOUT$: error %lu\n", GetLastError());
        return false;
    }
    bool resized = SetConsoleScreenBufferSize(output, COORD{columns, rows}) != FALSE;
    if (!resized) {
        std::fprintf(stderr, "resize_console: SetConsoleScreenBufferSize: error %lu\n",
                     GetLastError());
    }
    CloseHandle(output);
    return resized;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: resize_console PROGRAM.exe COLUMNS ROWS\n");
        return 2;
    }
    DWORD process = ProcessOf(argv[1]);
    if (process == 0) {
        std::fprintf(stderr, "resize_console: no single process runs the program\n");
        return 1;
    }
    auto columns = static_cast<SHORT>(std::strtol(argv[2], nullptr, 10));
    auto rows = static_cast<SHORT>(std::strtol(argv[3], nullptr, 10));
    return Resize(process, columns, rows) ? 0 : 2;
}
