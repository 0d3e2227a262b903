// The goals of the benchmarks: ratios of two measured times and figures that a benchmark reports
// as counters, each with its bound, printed as one table after all benchmarks have run.
#pragma once

#include <map>
#include <string>
#include <vector>

// What one benchmark measured: its real time per iteration (the manual time where it sets one)
// and its user counters.
struct BenchmarkFigures {
    double seconds = 0;
    std::map<std::string, double> counters;
};

// Each benchmark's figures by its full name, as Google Benchmark prints it.
using BenchmarkResults = std::map<std::string, BenchmarkFigures>;

struct Comparison {
    std::string title;
    std::string measured;  // the benchmark's full name
    std::string baseline;
    double goal;  // the ratio measured / baseline should stay under this
};

struct CounterGoal {
    std::string title;
    std::string benchmark;  // the benchmark's full name
    std::string counter;
    std::string unit;                // printed after the figure and the bound
    double bound = 0;                // the figure should stay within this
    std::string boundCounter;        // when set, the bound is this counter of the same benchmark
    bool boundIncluded = false;      // true: no more than the bound; false: under it
    std::vector<std::string> shown;  // further counters of the benchmark, shown with the figure
};

// Registers a comparison; gives a value so that a benchmark file can register at static
// initialisation, next to its BENCHMARK registrations.
int AddComparison(Comparison comparison);

// Registers a counter's goal, as AddComparison does.
int AddCounterGoal(CounterGoal goal);

// Prints, in the order registered, each goal: its figure, its bound and whether the bound is met,
// or that its benchmark did not run or failed. True when every goal was met; a goal that did not
// run counts as missed unless allowMissing (some benchmarks left out on purpose).
bool PrintGoals(const BenchmarkResults& results, bool allowMissing);
