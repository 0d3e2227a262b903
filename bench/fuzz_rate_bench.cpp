// The line editor's fuzz target, run as the tests run it: for a bounded time from a copy of its
// seed corpus, in the fuzz build (clang, AddressSanitizer and UndefinedBehaviorSanitizer), named
// by TVRNK_LINE_EDITOR_FUZZ. Its figure is the time an execution takes on average, as libFuzzer
// counts executions a second at the end of the run: the slower the target, the less a run of the
// tests explores.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "comparison.h"
#include "support/program_run.h"
#include "support/test_files.h"

namespace {

constexpr int kFuzzSeconds = 20;

// The executions a second that libFuzzer's last status line reports.
std::optional<double> ExecutionsPerSecond(const std::string& log) {
    constexpr std::string_view kField = "exec/s: ";
    std::size_t at = log.rfind(kField);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const char* digits = log.c_str() + at + kField.size();
    double rate = std::strtod(digits, &end);
    if (end == digits || rate <= 0) {
        return std::nullopt;
    }
    return rate;
}

void LineEditorFuzzRate(benchmark::State& state) {
    const char* binary = std::getenv("TVRNK_LINE_EDITOR_FUZZ");
    if (binary == nullptr || *binary == '\0') {
        state.SkipWithError("TVRNK_LINE_EDITOR_FUZZ names no fuzz target");
        return;
    }
    for (auto _ : state) {
        ScratchDirectory scratch("fuzz-rate");
        std::filesystem::path corpus = scratch.Path() / "corpus";
        std::filesystem::copy(TVRNK_SOURCE_DIR "/tests/fuzz/corpus/line_editor", corpus);
        ProgramRun run = RunProgram({binary, "-max_total_time=" + std::to_string(kFuzzSeconds),
                                     "-print_final_stats=0", corpus.string()},
                                    scratch.Path(), "");
        std::optional<double> rate = ExecutionsPerSecond(run.errors);
        if (run.exitStatus != 0 || !rate) {
            state.SkipWithError("the fuzz target failed or reported no rate");
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["exec_per_s"] = *rate;
        state.counters["us_per_exec"] = 1e6 / *rate;
    }
}

BENCHMARK(LineEditorFuzzRate)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// At least 2,000 executions a second.
const int kRateGoal = AddCounterGoal({.title = "line editor fuzz target, time an execution",
                                      .benchmark = "LineEditorFuzzRate/iterations:1/manual_time",
                                      .counter = "us_per_exec",
                                      .unit = "us",
                                      .bound = 500,
                                      .boundCounter = "",
                                      .boundIncluded = true,
                                      .shown = {"exec_per_s"}});

}  // namespace
