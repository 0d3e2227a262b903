// Standard input read a byte at a time and standard output written at once, through the
// process's standard handles; a missing handle reads as the end and takes no bytes.
#include "platform/windows/windows_std_streams.h"

#include <string>

bool IsConsoleHandle(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

WindowsStdStreams::WindowsStdStreams()
    : input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      inputIsConsole_(IsConsoleHandle(input_)),
      outputIsConsole_(IsConsoleHandle(output_)) {}

// A closed pipe, like the end of a file, is the end of the input; so is a missing stream.
int WindowsStdStreams::ReadInputByte() {
    unsigned char byte = 0;
    DWORD read = 0;
    if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE ||
        !ReadFile(input_, &byte, 1, &read, nullptr) || read == 0) {
        return -1;
    }
    return byte;
}

namespace {

void WriteAllTo(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty() && handle != nullptr && handle != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}

}  // namespace

void WindowsStdStreams::WriteOutput(std::string_view bytes) { WriteAllTo(output_, bytes); }

void WindowsStdStreams::WriteErrorLine(std::string_view line) {
    std::string bytes(line);
    bytes += "\r\n";
    WriteAllTo(GetStdHandle(STD_ERROR_HANDLE), bytes);
}
