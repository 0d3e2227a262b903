// The program, or a tool that starts it, run to its end with redirected standard streams in a
// scratch directory, with what the kernel counted of the run: the harness of the tests that end
// or starve the real program, and of the benchmarks of redirected runs.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ProgramRun {
    int exitStatus = -1;  // the exit status, or -1 when a signal ended it
    int signal = 0;       // the signal that ended it, or 0
    std::string output;
    std::string errors;
    double seconds = 0;               // from the start until the end was seen
    std::optional<long long> writes;  // write system calls of the whole run, when known
    long maxRssKb = 0;                // the peak resident memory, in kilobytes
};

struct RunOptions {
    std::optional<rlim_t> addressSpace = std::nullopt;  // the address space's limit, when set
    std::optional<rlim_t> fileSize = std::nullopt;      // a file's largest size, when set
    bool unprivileged = false;                          // run as nobody when the tests run as root
    bool ownSession = false;  // in a session of its own, so without a controlling terminal
};

// A program that StartProgram started; FinishProgram waits for it.
struct StartedProgram {
    pid_t pid = -1;
    std::string streams;    // its standard input's file; output and errors go beside it
    long long startNs = 0;  // when it was started, on the monotonic clock
};

// Starts argv (argv[0] a path, or a name looked up in PATH) in directory with input as its
// standard input, standard output and error kept in files of its own, no core dumps. Several
// may run at once.
StartedProgram StartProgram(const std::vector<std::string>& argv,
                            const std::filesystem::path& directory, const std::string& input,
                            const RunOptions& options = {});

// Waits for the started program's end and takes what it wrote.
ProgramRun FinishProgram(const StartedProgram& started);

// StartProgram, then FinishProgram.
ProgramRun RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& directory,
                      const std::string& input, const RunOptions& options = {});
