// Writing bytes whole to a Windows handle.
#include "platform/windows/write_all.h"

#include <algorithm>

bool WriteAll(HANDLE handle, std::string_view bytes) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        // The count is a DWORD, so a longer view goes out in pieces.
        auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), MAXDWORD));
        // A success with nothing written must stop too, or bytes would never shrink and the loop
        // never end.
        if (!WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    // Empty bytes get here without any write.
    return true;
}
