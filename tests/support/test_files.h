// Files for the harnesses that run the program: a scratch directory of a test's or a benchmark's
// own, removed with all in it at the end, and whole-file reads and writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class ScratchDirectory {
public:
    // Makes a fresh directory tvrnk-<prefix>-XXXXXX under the system's temporary directory;
    // throws std::runtime_error when it cannot.
    explicit ScratchDirectory(std::string_view prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The file's bytes; none when there is no file.
std::optional<std::string> FileBytes(const std::filesystem::path& path);

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// Makes the file hold exactly bytes.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
