// A typed key on a pseudo-terminal: the time from sending it to its echo's first byte (median),
// the processor time and the instructions per key, against a raw-mode echo program in C. The
// keys are typed one by one at the name question, each after the echo of the one before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "comparison.h"
#include "process_figures.h"
#include "pty_program.h"

namespace {

constexpr int kKeys = 40;  // fits on the name question's row and the next

struct KeyFigures {
    double medianEchoSeconds;
    double cpuNsPerKey;
    std::optional<double> instructionsPerKey;
};

double Median(std::vector<double> samples) {
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// Types kKeys letters once ready appeared, then Enter; nothing when an echo did not come.
std::optional<KeyFigures> TypeKeys(const char* path, std::string_view ready) {
    PtyProgram program(path);
    if (!program.WaitFor(ready) || !program.WaitQuiet(0, 50)) {
        return std::nullopt;
    }
    InstructionCounter instructions(program.Pid());
    auto instructionsBefore = instructions.Read();
    auto cpuBefore = CpuNs(program.Pid());
    std::vector<double> echoes;
    for (int i = 0; i < kKeys; ++i) {
        char key = static_cast<char>('a' + i % 26);
        std::size_t mark = program.Bytes().size();
        long long sentNs = MonotonicNs();
        program.Send(std::string(1, key));
        if (!program.WaitFor(std::string(1, key), mark, 2000)) {
            return std::nullopt;
        }
        echoes.push_back(static_cast<double>(program.FirstByteNs(mark) - sentNs) * 1e-9);
        program.WaitQuiet(mark, 2, 2000);  // the key's whole answer, before the next key
    }
    auto cpuAfter = CpuNs(program.Pid());
    auto instructionsAfter = instructions.Read();
    program.Send("\x1b");  // Esc empties the answer; the empty name then ends tvrnk
    program.WaitQuiet(program.Bytes().size(), 20, 2000);
    program.Send("\r");
    if (!cpuBefore || !cpuAfter || !program.Finish()) {
        return std::nullopt;
    }
    KeyFigures figures{Median(echoes), static_cast<double>(*cpuAfter - *cpuBefore) / kKeys, {}};
    if (instructionsBefore && instructionsAfter) {
        figures.instructionsPerKey =
            static_cast<double>(*instructionsAfter - *instructionsBefore) / kKeys;
    }
    return figures;
}

// The two programs take turns; each figure is the median over the iterations.
void KeyToEcho(benchmark::State& state) {
    std::vector<double> echo[2];
    std::vector<double> cpu[2];
    std::vector<double> instructions[2];
    for (auto _ : state) {
        auto ours = TypeKeys(TVRNK_BINARY, "appears on the BBS? ");
        auto theirs = TypeKeys(C_ECHO_BINARY, "> ");
        if (!ours || !theirs) {
            state.SkipWithError("a typed key was not echoed, or a program did not end");
            return;
        }
        const KeyFigures* figures[2] = {&*ours, &*theirs};
        for (int i = 0; i < 2; ++i) {
            echo[i].push_back(figures[i]->medianEchoSeconds);
            cpu[i].push_back(figures[i]->cpuNsPerKey);
            if (figures[i]->instructionsPerKey) {
                instructions[i].push_back(*figures[i]->instructionsPerKey);
            }
        }
        state.SetIterationTime(ours->medianEchoSeconds);
    }
    state.counters["tvrnk_us"] = Median(echo[0]) * 1e6;
    state.counters["c_echo_us"] = Median(echo[1]) * 1e6;
    state.counters["echo_ratio"] = Median(echo[0]) / Median(echo[1]);
    state.counters["tvrnk_cpu_ns"] = Median(cpu[0]);
    state.counters["c_echo_cpu_ns"] = Median(cpu[1]);
    state.counters["cpu_ratio"] = Median(cpu[0]) / Median(cpu[1]);
    if (!instructions[0].empty() && !instructions[1].empty()) {
        state.counters["tvrnk_instructions"] = Median(instructions[0]);
        state.counters["c_echo_instructions"] = Median(instructions[1]);
    }
}

BENCHMARK(KeyToEcho)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

const int kEchoGoal = AddCounterGoal({.title = "key to echo, median: tvrnk / C echo",
                                      .benchmark = "KeyToEcho/iterations:15/manual_time",
                                      .counter = "echo_ratio",
                                      .unit = "",
                                      .bound = 1.2,
                                      .boundCounter = "",
                                      .boundIncluded = true,
                                      .shown = {"tvrnk_us", "c_echo_us"}});

const int kCpuGoal = AddCounterGoal(
    {.title = "CPU per key: tvrnk / C echo",
     .benchmark = "KeyToEcho/iterations:15/manual_time",
     .counter = "cpu_ratio",
     .unit = "",
     .bound = 2.0,
     .boundCounter = "",
     .boundIncluded = true,
     .shown = {"tvrnk_cpu_ns", "c_echo_cpu_ns", "tvrnk_instructions", "c_echo_instructions"}});

}  // namespace
