// Startup to the name question, on a pseudo-terminal and redirected, and the peak memory of such
// a run, each against the C reference that does the same.
//
// On the terminal the reference writes the same first screen byte for byte (checked) and waits
// for a key. Ending the programs and reaping them are outside the timed part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "comparison.h"
#include "first_screen.h"
#include "process_figures.h"
#include "support/pty_program.h"

namespace {

constexpr std::string_view kFirstScreen = FIRST_SCREEN;

struct Start {
    double seconds;
    long maxRssKb;
};

// From the fork until the whole first screen has arrived; nothing when other bytes came, or the
// program did not end on the Enter key that follows.
std::optional<Start> StartOnTerminal(const char* path) {
    PtyProgram program(path);
    bool shown = program.WaitForBytes(kFirstScreen);
    long long shownNs = MonotonicNs();
    if (!shown || !program.Bytes().starts_with(kFirstScreen)) {
        return std::nullopt;
    }
    program.Send("\r");
    if (program.WaitExit() == -1) {
        return std::nullopt;
    }
    return Start{static_cast<double>(shownNs - program.StartNs()) * 1e-9, program.MaxRssKb()};
}

std::optional<Start> StartRedirected(const char* path) {
    auto run = RunRedirected(path, "\r");
    if (!run) {
        return std::nullopt;
    }
    return Start{run->seconds, run->maxRssKb};
}

double Median(std::vector<double> samples) {
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// The two programs take turns, so that a change in the machine's load reaches both alike; the
// figures are medians, as a fork now and then waits for the scheduler. The iteration's time is
// the program's own.
template <std::optional<Start> (*Run)(const char*)>
void Startup(benchmark::State& state) {
    std::vector<double> program;
    std::vector<double> reference;
    long programRss = 0;
    long referenceRss = 0;
    for (auto _ : state) {
        bool programFirst = program.size() % 2 == 0;
        auto first = Run(programFirst ? TVRNK_BINARY : C_REFERENCE_BINARY);
        auto second = Run(programFirst ? C_REFERENCE_BINARY : TVRNK_BINARY);
        if (!first || !second) {
            state.SkipWithError(
                "a first screen differed or did not come, or a program did not end");
            return;
        }
        const Start& ours = programFirst ? *first : *second;
        const Start& theirs = programFirst ? *second : *first;
        program.push_back(ours.seconds);
        reference.push_back(theirs.seconds);
        programRss = std::max(programRss, ours.maxRssKb);
        referenceRss = std::max(referenceRss, theirs.maxRssKb);
        state.SetIterationTime(ours.seconds);
    }
    double programMedian = Median(program);
    double referenceMedian = Median(reference);
    state.counters["tvrnk_ms"] = programMedian * 1e3;
    state.counters["c_reference_ms"] = referenceMedian * 1e3;
    state.counters["ratio"] = programMedian / referenceMedian;
    state.counters["tvrnk_kb"] = static_cast<double>(programRss);
    state.counters["c_reference_kb"] = static_cast<double>(referenceRss);
    state.counters["memory_ratio"] =
        static_cast<double>(programRss) / static_cast<double>(std::max(referenceRss, 1L));
}

void StartupOnTerminal(benchmark::State& state) { Startup<StartOnTerminal>(state); }
void StartupRedirected(benchmark::State& state) { Startup<StartRedirected>(state); }

BENCHMARK(StartupOnTerminal)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);
BENCHMARK(StartupRedirected)->UseManualTime()->MinTime(1.0)->Unit(benchmark::kMillisecond);

const int kTerminalGoal =
    AddCounterGoal({.title = "startup on a terminal: tvrnk / C reference",
                    .benchmark = "StartupOnTerminal/min_time:1.000/manual_time",
                    .counter = "ratio",
                    .unit = "",
                    .bound = 1.2,
                    .boundCounter = "",
                    .boundIncluded = true,
                    .shown = {"tvrnk_ms", "c_reference_ms"}});

const int kRedirectedGoal =
    AddCounterGoal({.title = "startup redirected: tvrnk / C reference",
                    .benchmark = "StartupRedirected/min_time:1.000/manual_time",
                    .counter = "ratio",
                    .unit = "",
                    .bound = 1.2,
                    .boundCounter = "",
                    .boundIncluded = true,
                    .shown = {"tvrnk_ms", "c_reference_ms"}});

const int kMemoryGoal = AddCounterGoal({.title = "peak memory on a terminal: tvrnk / C reference",
                                        .benchmark = "StartupOnTerminal/min_time:1.000/manual_time",
                                        .counter = "memory_ratio",
                                        .unit = "",
                                        .bound = 2.0,
                                        .boundCounter = "",
                                        .boundIncluded = true,
                                        .shown = {"tvrnk_kb", "c_reference_kb"}});

}  // namespace
