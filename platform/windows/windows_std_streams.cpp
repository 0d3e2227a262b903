// Standard input read a byte at a time and standard output written at once, through the
// process's standard handles; a missing handle reads as the end and takes no bytes.
#include "platform/windows/windows_std_streams.h"

#include <string>

#include "platform/windows/windows_error.h"
#include "platform/windows/write_all.h"

bool IsConsoleHandle(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

WindowsStdStreams::WindowsStdStreams()
    : input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      errors_(GetStdHandle(STD_ERROR_HANDLE)),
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

void WindowsStdStreams::WriteOutput(std::string_view bytes) { WriteAll(output_, bytes); }

void WindowsStdStreams::WriteErrorLine(std::string_view line) {
    if (errors_ == nullptr || errors_ == INVALID_HANDLE_VALUE) {
        return;
    }
    std::wstring wide = WideFromUtf8(line) + L"\r\n";
    auto length = static_cast<int>(wide.size());
    DWORD written = 0;
    if (IsConsoleHandle(errors_)) {
        WriteConsoleW(errors_, wide.data(), static_cast<DWORD>(length), &written, nullptr);
        return;
    }
    // A program without a console of its own writes in the code page a console would have.
    UINT codePage = GetConsoleOutputCP();
    if (codePage == 0) {
        codePage = GetOEMCP();
    }
    int size = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), length, bytes.data(), size, nullptr, nullptr);
    WriteAll(errors_, bytes);
}
