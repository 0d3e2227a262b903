// Redirected standard input and output: the write system calls of a whole dialogue, at most one
// for each prompt that waits for input and one at the end. The dialogue is answered, rejected at
// the confirmation and ended by an empty name, so that nothing but standard output is written.
#include <benchmark/benchmark.h>

#include "comparison.h"
#include "process_figures.h"

namespace {

constexpr char kInput[] = "Joe\r1:2/3\rd:\\out\rn\r";
constexpr int kPrompts = 5;  // name, address, outbound, confirmation, name again

void RedirectedWrites(benchmark::State& state) {
    for (auto _ : state) {
        auto run = RunRedirected(TVRNK_BINARY, kInput);
        if (!run) {
            state.SkipWithError("the program did not end normally");
            return;
        }
        state.SetIterationTime(run->seconds);
        state.counters["writes"] = static_cast<double>(*run->writes);
        state.counters["bound"] = kPrompts + 1;
        state.counters["prompts"] = kPrompts;
    }
}

BENCHMARK(RedirectedWrites)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

const int kWritesGoal = AddCounterGoal({.title = "writes of a redirected dialogue",
                                        .benchmark = "RedirectedWrites/iterations:1/manual_time",
                                        .counter = "writes",
                                        .unit = "",
                                        .bound = 0,
                                        .boundCounter = "bound",
                                        .boundIncluded = true,
                                        .shown = {"prompts"}});

}  // namespace
