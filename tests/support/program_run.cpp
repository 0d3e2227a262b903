// Running a program to its end with redirected standard streams.
#include "support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "support/monotonic_clock.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Sets both limits of resource, when limit is set; false when they cannot be set.
bool SetLimit(int resource, std::optional<rlim_t> limit) {
    if (!limit) {
        return true;
    }
    rlimit both{*limit, *limit};
    return setrlimit(resource, &both) == 0;
}

// In the child: only system calls from here on, then the program.
[[noreturn]] void RunChild(std::vector<char*>& args, const fs::path& directory,
                           const std::string& streams, const RunOptions& options) {
    int inFd = open(streams.c_str(), O_RDONLY);
    int outFd = open((streams + "-out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = open((streams + "-err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (inFd < 0 || outFd < 0 || errFd < 0 || dup2(inFd, 0) < 0 || dup2(outFd, 1) < 0 ||
        dup2(errFd, 2) < 0 || chdir(directory.c_str()) != 0) {
        _exit(126);
    }
    if (options.ownSession && setsid() < 0) {
        _exit(126);
    }
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (!SetLimit(RLIMIT_AS, options.addressSpace) || !SetLimit(RLIMIT_FSIZE, options.fileSize)) {
        _exit(126);
    }
    if (options.unprivileged && getuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
        _exit(126);
    }
    execvp(args[0], args.data());
    _exit(127);
}

// The write system calls of the process so far, from the syscw line of /proc/PID/io.
std::optional<long long> WriteCalls(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string name;
    long long count = 0;
    while (io >> name >> count) {
        if (name == "syscw:") {
            return count;
        }
    }
    return std::nullopt;
}

}  // namespace

StartedProgram StartProgram(const std::vector<std::string>& argv, const fs::path& directory,
                            const std::string& input, const RunOptions& options) {
    // Kept beside the directory, so that the program's own directory holds only its files.
    StartedProgram started;
    started.streams = directory.string() + ".streams-XXXXXX";
    int inFd = mkstemp(started.streams.data());
    if (inFd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    close(inFd);
    WriteFile(started.streams, input);
    std::vector<char*> args;
    for (const auto& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    started.startNs = MonotonicNs();
    started.pid = fork();
    if (started.pid == 0) {
        RunChild(args, directory, started.streams, options);
    }
    return started;
}

// Seen ended but not yet reaped, so that its counts can still be read.
ProgramRun FinishProgram(const StartedProgram& started) {
    ProgramRun run;
    siginfo_t info{};
    if (started.pid > 0 &&
        waitid(P_PID, static_cast<id_t>(started.pid), &info, WEXITED | WNOWAIT) == 0) {
        run.seconds = static_cast<double>(MonotonicNs() - started.startNs) * 1e-9;
        run.writes = WriteCalls(started.pid);
    }
    int status = 0;
    rusage usage{};
    if (started.pid > 0 && wait4(started.pid, &status, 0, &usage) == started.pid) {
        run.maxRssKb = usage.ru_maxrss;
        if (WIFEXITED(status)) {
            run.exitStatus = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            run.signal = WTERMSIG(status);
        }
    }
    const std::string out = started.streams + "-out";
    const std::string err = started.streams + "-err";
    run.output = ReadFile(out);
    run.errors = ReadFile(err);
    for (const auto& path : {started.streams, out, err}) {
        std::remove(path.c_str());
    }
    return run;
}

ProgramRun RunProgram(const std::vector<std::string>& argv, const fs::path& directory,
                      const std::string& input, const RunOptions& options) {
    return FinishProgram(StartProgram(argv, directory, input, options));
}
