// What the kernel counts for a running process: its processor time in nanoseconds and its
// wakeups (from /proc), the instructions it runs (a perf counter, or callgrind's count where the
// system allows no counter), and a run with both standard streams redirected.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/program_run.h"

// Time on the processor so far, of all the process's threads, from /proc/PID/task/*/schedstat;
// nothing when it cannot be read.
std::optional<long long> CpuNs(pid_t pid);

// Voluntary context switches so far (each sleep that ended), from /proc/PID/status.
std::optional<long long> Wakeups(pid_t pid);

// Counts the user-space instructions that a process runs from its making on.
class InstructionCounter {
public:
    explicit InstructionCounter(pid_t pid);
    ~InstructionCounter();
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    // The count so far; nothing where the system allows no counter.
    std::optional<long long> Read() const;

private:
    int fd_ = -1;
};

// The full path of a program found on PATH; nothing when it is on none of its directories.
std::optional<std::string> FindOnPath(std::string_view name);

// The total of instructions in a callgrind output file (its "totals:" line, or "summary:" where
// there is none); nothing when the file cannot be read or holds neither.
std::optional<long long> CallgrindTotal(const std::filesystem::path& file);

// Runs path in a fresh directory, in a session of its own (no terminal), input as its standard
// input; nothing when it could not be run, did not end with status 0 or its writes could not be
// counted.
std::optional<ProgramRun> RunRedirected(const char* path, std::string_view input);
