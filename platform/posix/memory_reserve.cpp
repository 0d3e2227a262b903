// The memory reserve and the new-handler. The C++ runtime needs memory of its own to throw
// std::bad_alloc; with none left it would end the program on standard error instead.
#include "platform/posix/memory_reserve.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "platform/posix/posix_signals.h"

namespace {

// Enough for the exception and everything the termination sequence builds.
constexpr std::size_t kReserveSize = std::size_t{64} * 1024;
constexpr char kOutOfMemory[] = "\r\nOut of memory\r\n";
constexpr int kOutOfMemoryStatus = 7;

void* reserve = nullptr;
bool ranOut = false;

void OnOutOfMemory() {
    ranOut = true;
    if (reserve != nullptr) {
        std::free(reserve);
        reserve = nullptr;
        throw std::bad_alloc();
    }
    // Out of memory again while ending.
    EndOutOfMemory();
}

}  // namespace

bool MemoryRanOut() { return ranOut; }

void EndOutOfMemory() {
    RestoreTerminal();
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, kOutOfMemory, sizeof kOutOfMemory - 1);
    _exit(kOutOfMemoryStatus);
}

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
