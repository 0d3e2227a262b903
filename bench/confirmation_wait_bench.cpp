// Waiting at the confirmation on a pseudo-terminal: the program must sleep in the kernel until a
// key comes, with no wakeup while nothing arrives.
//
// Wakeups are the voluntary context switches, processor time is in nanoseconds
// (/proc/PID/task/*/schedstat); the reference is bash waiting for one key (read -n1) on the same
// kind of terminal. The Windows program, tvrnk.exe under wine (named by TVRNK_WINDOWS_BINARY),
// is measured by its processor time alone: wine's own threads wake now and then whatever the
// program does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "comparison.h"
#include "process_figures.h"
#include "support/pty_program.h"

namespace {

constexpr int kWaitSeconds = 5;

// Answers the three questions, each once it is shown; true when the confirmation is shown.
bool ReachConfirmation(PtyProgram& program) {
    constexpr const char* kSteps[][2] = {{"appears on the BBS", "Joe\r"},
                                         {"'s address. IE", "1:2/3\r"},
                                         {"OUTBOUND directory?", "d:\\out\r"}};
    for (const auto& step : kSteps) {
        if (!program.WaitForBytes(step[0])) {
            return false;
        }
        program.Send(step[1]);
    }
    return program.WaitForBytes("Is this OK? [Y/n]") && program.WaitAnswered(0, 100);
}

// n starts the dialogue again; an empty name then ends it, with nothing written. The name
// question's text stands where it stood, so it is not written again: the answer to n is awaited.
void EndAtTheConfirmation(PtyProgram& program) {
    std::size_t mark = program.Bytes().size();
    program.Send("n");
    if (program.WaitAnswered(mark, 100)) {
        program.Send("\r");
    }
    program.WaitExit();
}

struct Counts {
    std::optional<long long> wakeups;
    std::optional<long long> cpuNs;
};

Counts Now(pid_t pid) { return Counts{Wakeups(pid), CpuNs(pid)}; }

// after - before, or nothing when either could not be read.
std::optional<long long> Difference(std::optional<long long> before,
                                    std::optional<long long> after) {
    if (!before || !after) {
        return std::nullopt;
    }
    return *after - *before;
}

void ConfirmationWait(benchmark::State& state) {
    for (auto _ : state) {
        PtyProgram program(TVRNK_BINARY);
        PtyProgram reference("/bin/bash", {"-c", "read -n1 && echo done"});
        if (!ReachConfirmation(program)) {
            state.SkipWithError("the confirmation was not shown");
            return;
        }
        reference.WaitQuiet(100);  // bash writes nothing: time to start and wait
        Counts ours = Now(program.Pid());
        Counts theirs = Now(reference.Pid());
        long long startNs = MonotonicNs();
        std::this_thread::sleep_for(std::chrono::seconds(kWaitSeconds));
        state.SetIterationTime(static_cast<double>(MonotonicNs() - startNs) * 1e-9);
        auto wakeups = Difference(ours.wakeups, Wakeups(program.Pid()));
        auto cpuNs = Difference(ours.cpuNs, CpuNs(program.Pid()));
        auto bashWakeups = Difference(theirs.wakeups, Wakeups(reference.Pid()));
        auto bashCpuNs = Difference(theirs.cpuNs, CpuNs(reference.Pid()));
        if (!wakeups || !cpuNs || !bashWakeups || !bashCpuNs) {
            state.SkipWithError("the programs' counts could not be read");
            return;
        }
        state.counters["wakeups"] = static_cast<double>(*wakeups);
        state.counters["cpu_ns"] = static_cast<double>(*cpuNs);
        state.counters["bash_wakeups"] = static_cast<double>(*bashWakeups);
        state.counters["bash_cpu_ns"] = static_cast<double>(*bashCpuNs);

        EndAtTheConfirmation(program);
        reference.Send("x");
        reference.WaitExit();
    }
}

BENCHMARK(ConfirmationWait)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void ConfirmationWaitWindows(benchmark::State& state) {
    const char* binary = std::getenv("TVRNK_WINDOWS_BINARY");
    if (binary == nullptr || *binary == '\0') {
        state.SkipWithError("TVRNK_WINDOWS_BINARY names no program");
        return;
    }
    for (auto _ : state) {
        PtyProgram program(TVRNK_WINE_RUN, {binary});
        if (!ReachConfirmation(program)) {
            state.SkipWithError("the confirmation was not shown");
            return;
        }
        program.WaitAnswered(0, 300);
        std::optional<long long> before = CpuNs(program.Pid());
        long long startNs = MonotonicNs();
        std::this_thread::sleep_for(std::chrono::seconds(kWaitSeconds));
        state.SetIterationTime(static_cast<double>(MonotonicNs() - startNs) * 1e-9);
        std::optional<long long> cpuNs = Difference(before, CpuNs(program.Pid()));
        if (!cpuNs) {
            state.SkipWithError("the program's processor time could not be read");
            return;
        }
        state.counters["cpu_ns"] = static_cast<double>(*cpuNs);
        EndAtTheConfirmation(program);
    }
}

BENCHMARK(ConfirmationWaitWindows)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

const int kWaitGoal = AddCounterGoal({.title = "wakeups in 5 s idle at the confirmation",
                                      .benchmark = "ConfirmationWait/iterations:1/manual_time",
                                      .counter = "wakeups",
                                      .unit = "",
                                      .bound = 0,
                                      .boundCounter = "",
                                      .boundIncluded = true,
                                      .shown = {"cpu_ns", "bash_wakeups", "bash_cpu_ns"}});

// The POSIX program's figure is the cpu_ns shown with its wakeups.
const int kWindowsWaitGoal =
    AddCounterGoal({.title = "tvrnk.exe processor time in 5 s idle there",
                    .benchmark = "ConfirmationWaitWindows/iterations:1/manual_time",
                    .counter = "cpu_ns",
                    .unit = "ns",
                    .bound = 50e6,
                    .boundCounter = "",
                    .boundIncluded = false,
                    .shown = {}});

}  // namespace
