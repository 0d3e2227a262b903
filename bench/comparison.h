// Comparisons between benchmarks: the ratio of two measured times and the goal it should stay
// under, printed after all benchmarks have run.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Comparison {
    std::string title;
    std::string measured;  // the benchmark's full name, as Google Benchmark prints it
    std::string baseline;
    double goal;  // the ratio measured / baseline should stay under this
};

// Registers a comparison; gives a value so that a benchmark file can register at static
// initialisation, next to its BENCHMARK registrations.
int AddComparison(Comparison comparison);

// Prints each registered comparison whose benchmarks both ran, from their real times per
// iteration in seconds.
void PrintComparisons(const std::map<std::string, double>& secondsPerIteration);
