// The program, or a tool that starts it, run to its end with redirected standard streams in a
// scratch directory: the harness of the tests that end or starve the real program.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ProgramRun {
    int exitStatus = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;       // the signal that ended it, or 0
    std::string output;
    std::string errors;
};

struct RunOptions {
    std::optional<rlim_t> addressSpace;  // the limit of the address space, when set
};

// Runs argv (argv[0] a path, or a name looked up in PATH) in directory with input as its
// standard input, standard output and error kept, no core dumps; waits for its end.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& directory,
                      const std::string& input, const RunOptions& options = {});

// The file's bytes; none when there is no file.
std::optional<std::string> FileBytes(const std::filesystem::path& path);
