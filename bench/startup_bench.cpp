// Startup to the first screen: from the fork of the program on a fresh pseudo-terminal until its
// banner has arrived on the terminal, against a C program that only clears the screen and writes
// the same banner. Ending the program and reaping it are outside the timed part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "comparison.h"
#include "pty_program.h"

namespace {

constexpr char kBanner[] = "Tavrenik TVRNK V1.00";

// Seconds from the fork until the banner arrived, or nothing when it did not come or the
// program did not end. asksName: the program goes on to the name question and ends on Enter.
std::optional<double> TimeToBanner(const char* path, bool asksName) {
    PtyProgram program(path);
    bool shown = program.WaitFor(kBanner);
    long long shownNs = MonotonicNs();
    if (!shown) {
        return std::nullopt;
    }
    if (asksName && program.WaitFor("BBS")) {
        program.Send("\r");
    }
    if (!program.Finish()) {
        return std::nullopt;
    }
    return static_cast<double>(shownNs - program.StartNs()) * 1e-9;
}

double Median(std::vector<double> samples) {
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// The two programs take turns, so that a change in the machine's load reaches both alike; the
// figures are medians, as a fork now and then waits for the scheduler. The iteration's time is
// the program's own.
void StartupToFirstScreen(benchmark::State& state) {
    std::vector<double> program;
    std::vector<double> baseline;
    for (auto _ : state) {
        bool programFirst = program.size() % 2 == 0;
        auto first = programFirst ? TimeToBanner(TVRNK_BINARY, true)
                                  : TimeToBanner(CLEAR_SCREEN_BINARY, false);
        auto second = programFirst ? TimeToBanner(CLEAR_SCREEN_BINARY, false)
                                   : TimeToBanner(TVRNK_BINARY, true);
        if (!first || !second) {
            state.SkipWithError("a banner did not arrive, or a program did not end");
            return;
        }
        program.push_back(programFirst ? *first : *second);
        baseline.push_back(programFirst ? *second : *first);
        state.SetIterationTime(program.back());
    }
    double programMedian = Median(program);
    double baselineMedian = Median(baseline);
    state.counters["tvrnk_ms"] = programMedian * 1e3;
    state.counters["clear_screen_ms"] = baselineMedian * 1e3;
    state.counters["ratio"] = programMedian / baselineMedian;
}

BENCHMARK(StartupToFirstScreen)->UseManualTime()->MinTime(0.5)->Unit(benchmark::kMillisecond);

const int kStartupGoal =
    AddCounterGoal({.title = "startup: tvrnk / C program clearing screen",
                    .benchmark = "StartupToFirstScreen/min_time:0.500/manual_time",
                    .counter = "ratio",
                    .unit = "",
                    .bound = 3.0,
                    .boundCounter = "",
                    .boundIncluded = false,
                    .shown = {"tvrnk_ms", "clear_screen_ms"}});

}  // namespace
