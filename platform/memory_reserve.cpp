// The memory reserve and the new-handler. The C++ runtime needs memory of its own to throw
// std::bad_alloc; with none left it would end the program on standard error instead.
#include "platform/memory_reserve.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Enough for the exception and everything the termination sequence builds.
constexpr std::size_t kReserveSize = std::size_t{64} * 1024;

void* reserve = nullptr;
bool ranOut = false;
EndNow endAtOnce = nullptr;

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

bool ReserveMemoryForTheEnd(EndNow endNow) {
    reserve = std::malloc(kReserveSize);
    if (reserve == nullptr) {
        return false;
    }
    // Written through, so that every page is really there when it is needed: a system that
    // overcommits gives the pages only when they are first written.
    std::memset(reserve, 0, kReserveSize);
    endAtOnce = endNow;
    std::set_new_handler(OnOutOfMemory);
    return true;
}

bool MemoryRanOut() { return ranOut; }

void EndOutOfMemory() {
    if (endAtOnce != nullptr) {
        endAtOnce(kOutOfMemoryReport, kOutOfMemoryStatus);
    }
    std::abort();
}
