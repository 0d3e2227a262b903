// The CPU that the program uses while it waits 3 s at the confirmation on a pseudo-terminal: it
// must sleep in the kernel until a key comes, not poll for one in a loop.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "comparison.h"
#include "pty_program.h"

namespace {

constexpr int kWaitSeconds = 3;

// The process's user plus system time in seconds, or nothing when its stat cannot be read. The
// figures are clock ticks, 10 ms on most systems: a third of the goal over the 3 s.
std::optional<double> CpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    auto nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return std::nullopt;
    }
    // After the name: state (field 3), ..., utime (field 14), stime (field 15).
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int number = 3; number < 14 && fields >> field; ++number) {
    }
    long long utime = 0;
    long long stime = 0;
    if (!(fields >> utime >> stime)) {
        return std::nullopt;
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Answers the three questions, each once it is shown; true when the confirmation is shown.
bool ReachConfirmation(PtyProgram& program) {
    constexpr const char* kSteps[][2] = {{"appears on the BBS", "Joe\r"},
                                         {"'s address. IE", "1:2/3\r"},
                                         {"OUTBOUND directory?", "d:\\out\r"}};
    for (const auto& step : kSteps) {
        if (!program.WaitFor(step[0])) {
            return false;
        }
        program.Send(step[1]);
    }
    return program.WaitFor("Is this OK? [Y/n]");
}

void ConfirmationWait(benchmark::State& state) {
    for (auto _ : state) {
        PtyProgram program(TVRNK_BINARY);
        if (!ReachConfirmation(program)) {
            state.SkipWithError("the confirmation was not shown");
            return;
        }
        auto cpuBefore = CpuSeconds(program.Pid());
        long long wallBefore = MonotonicNs();
        std::this_thread::sleep_for(std::chrono::seconds(kWaitSeconds));
        auto cpuAfter = CpuSeconds(program.Pid());
        double wall = static_cast<double>(MonotonicNs() - wallBefore) * 1e-9;
        if (!cpuBefore || !cpuAfter) {
            state.SkipWithError("the program's CPU time could not be read");
            return;
        }
        state.SetIterationTime(wall);
        state.counters["cpu_s"] = *cpuAfter - *cpuBefore;
        state.counters["cpu_percent"] = 100 * (*cpuAfter - *cpuBefore) / wall;
        state.counters["tick_s"] = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));

        // n starts the dialogue again; an empty name then ends it, with nothing written.
        std::size_t mark = program.Bytes().size();
        program.Send("n");
        if (program.WaitFor("appears on the BBS", mark)) {
            program.Send("\r");
        }
        program.Finish();
    }
}

BENCHMARK(ConfirmationWait)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

const int kWaitGoal = AddCounterGoal({.title = "CPU while waiting 3 s at the confirmation",
                                      .benchmark = "ConfirmationWait/iterations:1/manual_time",
                                      .counter = "cpu_percent",
                                      .unit = "%",
                                      .bound = 1.0,
                                      .boundCounter = "",
                                      .boundIncluded = false,
                                      .shown = {"cpu_s", "tick_s"}});

}  // namespace
