// The benchmarks' entry: Google Benchmark's console report, then the table of goals; the exit
// status is 1 when a goal was missed.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "comparison.h"

namespace {

// Reports as the console reporter does and keeps each benchmark's real time per iteration and its
// counters.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const auto& run : reports) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                BenchmarkFigures& figures = results[run.benchmark_name()];
                figures.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
                for (const auto& [name, counter] : run.counters) {
                    figures.counters[name] = counter.value;
                }
            }
        }
    }

    BenchmarkResults results;
};

}  // namespace

int main(int argc, char** argv) {
    bool filtered = false;
    for (int i = 1; i < argc; ++i) {
        filtered = filtered || std::string_view(argv[i]).starts_with("--benchmark_filter");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return PrintGoals(reporter.results, filtered) ? 0 : 1;
}
