// The memory reserve and the new-handler on Windows. The C++ runtime needs memory of its own to
// throw std::bad_alloc; with none left it would end the program on standard error instead.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "platform/system_platform.h"
#include "platform/windows/windows_console.h"

namespace {

// Enough for the exception and everything the termination sequence builds.
constexpr std::size_t kReserveSize = std::size_t{64} * 1024;
constexpr char kOutOfMemory[] = "\r\nOut of memory\r\n";
constexpr UINT kOutOfMemoryStatus = 7;

void* reserve = nullptr;

void OnOutOfMemory() {
    if (reserve != nullptr) {
        std::free(reserve);
        reserve = nullptr;
        throw std::bad_alloc();
    }
    // Out of memory again while ending.
    RestoreConsole();
    WriteStartReport(kOutOfMemory);
    ExitProcess(kOutOfMemoryStatus);
}

}  // namespace

bool ReserveMemoryForTheEnd() {
    reserve = std::malloc(kReserveSize);
    if (reserve == nullptr) {
        return false;
    }
    // Touched, so that the pages are really there when they are needed.
    static_cast<volatile char*>(reserve)[0] = 0;
    std::set_new_handler(OnOutOfMemory);
    return true;
}

void WriteStartReport(std::string_view bytes) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    while (!bytes.empty() && output != nullptr && output != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}
