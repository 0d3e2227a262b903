// Running a program to its end with redirected standard streams.
#include "support/program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/test_files.h"

namespace fs = std::filesystem;

std::optional<std::string> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ProgramRun RunProgram(const std::vector<std::string>& argv, const fs::path& directory,
                      const std::string& input, const RunOptions& options) {
    // Kept beside the directory, so that the program's own directory holds only its files.
    const std::string streams = directory.string() + ".streams";
    const std::string in = streams + "-in";
    const std::string out = streams + "-out";
    const std::string err = streams + "-err";
    WriteFile(in, input);
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // Only system calls from here on, then the program.
        int inFd = open(in.c_str(), O_RDONLY);
        int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
            dup2(errFd, 2) < 0 || chdir(directory.c_str()) != 0) {
            _exit(126);
        }
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (options.addressSpace) {
            rlimit limit{*options.addressSpace, *options.addressSpace};
            if (setrlimit(RLIMIT_AS, &limit) != 0) {
                _exit(126);
            }
        }
        execvp(args[0], args.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) {
            run.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            run.signal = WTERMSIG(status);
        }
    }
    run.output = FileBytes(out).value_or("");
    run.errors = FileBytes(err).value_or("");
    for (const auto& path : {in, out, err}) {
        std::remove(path.c_str());
    }
    return run;
}
