// Reading the kernel's figures of a process.
#include "process_figures.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_files.h"

namespace {

// Reads a process's figures from /proc, a perf counter or callgrind's output, and gives an empty
// optional where a source yields no figure. CpuNs and Wakeups read /proc afresh at each call and
// return running totals, so the cost of a stretch of work is the difference of two readings.
// InstructionCounter instead keeps one descriptor open from its constructor to its destructor. A
// /proc file that cannot be opened reads as empty text, in which Field then finds no line.
std::string ProcFile(pid_t pid, const char* name) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The number after "name:" in a /proc file of "name: value" lines.
std::optional<long long> Field(const std::string& text, std::string_view name) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Matching at the line's start keeps "voluntary_ctxt_switches" from being found inside
        // "nonvoluntary_ctxt_switches"; the colon rules out longer names with the same beginning.
        if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':') {
            return std::stoll(line.substr(name.size() + 1));
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<long long> CpuNs(pid_t pid) {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", error);
    if (error) {
        return std::nullopt;
    }
    long long total = 0;
    for (const auto& task : tasks) {
        std::ifstream file(task.path() / "schedstat");
        long long ns = 0;
        // A thread may end between the listing and this read; it then adds nothing and the sum
        // goes on.
        if (file >> ns) {
            total += ns;
        }
    }
    return total;
}

std::optional<long long> Wakeups(pid_t pid) {
    return Field(ProcFile(pid, "status"), "voluntary_ctxt_switches");
}

InstructionCounter::InstructionCounter(pid_t pid) {
    perf_event_attr attributes{};
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.size = sizeof attributes;
    attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
    attributes.exclude_kernel = 1;
    attributes.exclude_hv = 1;
    // Follows pid on whichever processor it runs, in no counter group. A refusal leaves -1 in fd_,
    // which Read turns into nothing.
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attributes, pid, -1, -1, 0));
}

InstructionCounter::~InstructionCounter() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::optional<long long> InstructionCounter::Read() const {
    long long count = 0;
    if (fd_ < 0 || read(fd_, &count, sizeof count) != sizeof count) {
        return std::nullopt;
    }
    return count;
}

std::optional<std::string> FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::string_view directories = path != nullptr ? path : "/usr/bin:/bin";
    while (!directories.empty()) {
        // For "/usr/bin:/bin", colon is 8 and nine characters go; then find gives npos, cut to the
        // size 4, and removing all four ends the loop.
        std::size_t colon = std::min(directories.find(':'), directories.size());
        std::string candidate =
            (std::filesystem::path(directories.substr(0, colon)) / name).string();
        // An empty entry would give a path relative to the current directory, so it is passed
        // over.
        if (colon > 0 && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        directories.remove_prefix(std::min(colon + 1, directories.size()));
    }
    return std::nullopt;
}

std::optional<long long> CallgrindTotal(const std::filesystem::path& file) {
    std::ifstream lines(file);
    std::string line;
    std::optional<long long> summary;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        long long count = 0;
        if (!(fields >> name >> count)) {
            continue;
        }
        if (name == "totals:") {
            return count;
        }
        if (name == "summary:") {
            // Held back until the end of the file, because a "totals:" line further down takes
            // precedence.
            summary = count;
        }
    }
    return summary;
}

std::optional<ProgramRun> RunRedirected(const char* path, std::string_view input) {
    ScratchDirectory directory("bench");
    RunOptions options;
    options.ownSession = true;
    ProgramRun run = RunProgram({path}, directory.Path(), std::string(input), options);
    if (run.exitStatus != 0 || !run.writes) {
        return std::nullopt;
    }
    return run;
}
