// Scratch directories and whole files for the harnesses.
#include "support/test_files.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

// Makes a uniquely named directory that lasts as long as its object, and reads or writes whole
// files in binary, so line endings stay untouched.
ScratchDirectory::ScratchDirectory(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tvrnk-" + std::string(prefix) + "-XXXXXX"))
            .string();
    // mkdtemp writes the chosen name over the X's in pattern itself, so path_ is taken afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // Given an error_code, remove_all reports a failed removal there; an exception leaving a
    // destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::optional<std::string> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFile(const std::filesystem::path& path) { return FileBytes(path).value_or(""); }

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
