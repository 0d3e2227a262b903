// A typed key on a pseudo-terminal: the time from sending it to its echo's first byte (median),
// the processor time and the instructions per key, against a raw-mode echo program in C. The
// keys are typed one by one at the name question, each after the whole answer to the one before:
// letters and Backspace in turns, so that the answer never fills and every key is echoed.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "comparison.h"
#include "process_figures.h"
#include "support/pty_program.h"

namespace {

constexpr int kWarmUpKeys = 4;  // typed first and not measured: the first run of their code
constexpr int kKeys = 150;      // per program in each pair of runs
constexpr int kPairs = 20;      // the processor time's figure is the median of their ratios
// Under callgrind, two runs of these many keys: their difference leaves out start and end.
constexpr int kFewKeys = 20;
constexpr int kManyKeys = 120;
constexpr char kBackspace = '\x7f';  // as terminals send it

constexpr const char* kBinaries[2] = {TVRNK_BINARY, C_ECHO_BINARY};
constexpr std::string_view kReady[2] = {"appears on the BBS? ", "> "};

double Median(std::vector<double> samples) {
    auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

// The key numbered i: a letter, then the Backspace that takes it back.
char KeyAt(int i) { return i % 2 == 0 ? static_cast<char>('a' + i / 2 % 26) : kBackspace; }

// Types key and reads the whole answer; the time from sending it to the echo's first byte, or
// nothing when no echo came within timeoutMs: a letter's echo holds the letter, a Backspace's is
// whatever the program writes for it.
std::optional<double> TypeKey(PtyProgram& program, char key, int timeoutMs) {
    std::size_t mark = program.Bytes().size();
    long long sentNs = MonotonicNs();
    program.Send(std::string(1, key));
    bool echoed = key == kBackspace
                      ? program.WaitFor([&] { return program.Bytes().size() > mark; }, timeoutMs)
                      : program.WaitForBytes(std::string(1, key), mark, timeoutMs);
    if (!echoed) {
        return std::nullopt;
    }
    double seconds = static_cast<double>(program.FirstByteNs(mark) - sentNs) * 1e-9;
    program.WaitAnswered(mark, 2, timeoutMs);
    return seconds;
}

// Each run types whole pairs of a letter and its Backspace, so the answer is empty at the end:
// Enter then ends tvrnk by the empty name, and the echo program.
static_assert(kWarmUpKeys % 2 == 0 && kKeys % 2 == 0 && kFewKeys % 2 == 0 && kManyKeys % 2 == 0);

bool End(PtyProgram& program, int timeoutMs) {
    program.Send("\r");
    return program.WaitExit(timeoutMs) != -1;
}

struct KeyFigures {
    std::vector<double> echoSeconds;
    double cpuNsPerKey = 0;
    std::optional<double> instructionsPerKey;
};

// Keeps this thread, and the programs it starts meanwhile, on the processor it runs on now, so
// that a key's way from the benchmark to the program and back never crosses to another
// processor: on a loaded machine such wakeups vary far more than the programs' own work. Puts
// the processors allowed before back when it goes.
class PinnedToThisCpu {
public:
    PinnedToThisCpu() {
        pinned_ = sched_getaffinity(0, sizeof allowed_, &allowed_) == 0 && sched_getcpu() >= 0;
        if (pinned_) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
        }
    }
    ~PinnedToThisCpu() {
        if (pinned_) {
            sched_setaffinity(0, sizeof allowed_, &allowed_);
        }
    }
    PinnedToThisCpu(const PinnedToThisCpu&) = delete;
    PinnedToThisCpu& operator=(const PinnedToThisCpu&) = delete;

private:
    cpu_set_t allowed_{};
    bool pinned_ = false;
};

// Both programs at once, each typed the same keys in turn (which one first changes from each
// letter to the next), so that both meet the same load on the machine; tvrnk's figures first.
// Nothing when an echo did not come or a program did not end.
std::optional<std::array<KeyFigures, 2>> TypeToBoth() {
    PtyProgram ours(kBinaries[0]);
    PtyProgram theirs(kBinaries[1]);
    PtyProgram* programs[2] = {&ours, &theirs};
    for (int p = 0; p < 2; ++p) {
        if (!programs[p]->WaitForBytes(kReady[p]) || !programs[p]->WaitAnswered(0, 50)) {
            return std::nullopt;
        }
    }
    for (int i = 0; i < kWarmUpKeys; ++i) {
        for (auto* program : programs) {
            if (!TypeKey(*program, KeyAt(i), 2000)) {
                return std::nullopt;
            }
        }
    }
    InstructionCounter instructions[2] = {InstructionCounter(ours.Pid()),
                                          InstructionCounter(theirs.Pid())};
    std::optional<long long> instructionsBefore[2];
    std::optional<long long> cpuBefore[2];
    for (int p = 0; p < 2; ++p) {
        instructionsBefore[p] = instructions[p].Read();
        cpuBefore[p] = CpuNs(programs[p]->Pid());
    }
    std::array<KeyFigures, 2> figures;
    for (int i = kWarmUpKeys; i < kWarmUpKeys + kKeys; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            int p = (i / 2 + turn) % 2;  // a letter and its Backspace in the same order
            auto echo = TypeKey(*programs[p], KeyAt(i), 2000);
            if (!echo) {
                return std::nullopt;
            }
            figures[p].echoSeconds.push_back(*echo);
        }
    }
    for (int p = 0; p < 2; ++p) {
        auto cpuAfter = CpuNs(programs[p]->Pid());
        auto instructionsAfter = instructions[p].Read();
        if (!cpuBefore[p] || !cpuAfter) {
            return std::nullopt;
        }
        figures[p].cpuNsPerKey = static_cast<double>(*cpuAfter - *cpuBefore[p]) / kKeys;
        if (instructionsBefore[p] && instructionsAfter) {
            figures[p].instructionsPerKey =
                static_cast<double>(*instructionsAfter - *instructionsBefore[p]) / kKeys;
        }
    }
    for (auto* program : programs) {
        if (!End(*program, 2000)) {
            return std::nullopt;
        }
    }
    return figures;
}

// The instructions of a whole run under callgrind that types keys keys; nothing when it failed.
std::optional<long long> CallgrindRun(const std::string& valgrind, int p, int keys) {
    ScratchDirectory directory("bench");
    const auto file = directory.Path() / "callgrind.out";
    PtyProgram program(valgrind.c_str(), {"--tool=callgrind", "--quiet",
                                          "--callgrind-out-file=" + file.string(), kBinaries[p]});
    constexpr int kTimeoutMs = 30000;  // valgrind runs the program many times slower
    if (!program.WaitForBytes(kReady[p], 0, kTimeoutMs) ||
        !program.WaitAnswered(0, 50, kTimeoutMs)) {
        return std::nullopt;
    }
    for (int i = 0; i < keys; ++i) {
        if (!TypeKey(program, KeyAt(i), kTimeoutMs)) {
            return std::nullopt;
        }
    }
    if (!End(program, kTimeoutMs)) {
        return std::nullopt;
    }
    return CallgrindTotal(file);
}

// Instructions per key counted by callgrind, which counts alike on every machine; nothing
// without valgrind.
std::optional<double> CallgrindInstructionsPerKey(int p) {
    static const auto valgrind = FindOnPath("valgrind");
    if (!valgrind) {
        return std::nullopt;
    }
    auto few = CallgrindRun(*valgrind, p, kFewKeys);
    auto many = CallgrindRun(*valgrind, p, kManyKeys);
    if (!few || !many) {
        return std::nullopt;
    }
    return static_cast<double>(*many - *few) / (kManyKeys - kFewKeys);
}

// Each iteration is a pair of runs, one of each program. Each figure is the median over the
// pairs; the echo time over every key typed, the processor time's ratio of the ratios of each
// pair. Both programs and the benchmark share one processor while timed.
void KeyToEcho(benchmark::State& state) {
    std::vector<double> echo[2];
    std::vector<double> cpu[2];
    std::vector<double> cpuRatios;
    std::vector<double> instructions[2];
    std::optional<PinnedToThisCpu> pinned(std::in_place);
    for (auto _ : state) {
        auto figures = TypeToBoth();
        if (!figures) {
            state.SkipWithError("a typed key was not echoed, or a program did not end");
            return;
        }
        for (int p = 0; p < 2; ++p) {
            const KeyFigures& run = (*figures)[p];
            echo[p].insert(echo[p].end(), run.echoSeconds.begin(), run.echoSeconds.end());
            cpu[p].push_back(run.cpuNsPerKey);
            if (run.instructionsPerKey) {
                instructions[p].push_back(*run.instructionsPerKey);
            }
        }
        cpuRatios.push_back((*figures)[0].cpuNsPerKey / (*figures)[1].cpuNsPerKey);
        state.SetIterationTime(Median((*figures)[0].echoSeconds));
    }
    pinned.reset();
    state.counters["tvrnk_us"] = Median(echo[0]) * 1e6;
    state.counters["c_echo_us"] = Median(echo[1]) * 1e6;
    state.counters["echo_ratio"] = Median(echo[0]) / Median(echo[1]);
    state.counters["tvrnk_cpu_ns"] = Median(cpu[0]);
    state.counters["c_echo_cpu_ns"] = Median(cpu[1]);
    state.counters["cpu_ratio"] = Median(cpuRatios);
    const bool counted = !instructions[0].empty() && !instructions[1].empty();
    std::optional<double> perKey[2];
    for (int p = 0; p < 2; ++p) {
        perKey[p] = counted ? Median(instructions[p]) : CallgrindInstructionsPerKey(p);
    }
    if (perKey[0] && perKey[1]) {
        state.counters["tvrnk_instructions"] = *perKey[0];
        state.counters["c_echo_instructions"] = *perKey[1];
    }
}

BENCHMARK(KeyToEcho)->UseManualTime()->Iterations(kPairs)->Unit(benchmark::kMicrosecond);

const std::string kKeyToEcho = "KeyToEcho/iterations:" + std::to_string(kPairs) + "/manual_time";

const int kEchoGoal = AddCounterGoal({.title = "key to echo, median: tvrnk / C echo",
                                      .benchmark = kKeyToEcho,
                                      .counter = "echo_ratio",
                                      .unit = "",
                                      .bound = 1.2,
                                      .boundCounter = "",
                                      .boundIncluded = true,
                                      .shown = {"tvrnk_us", "c_echo_us"}});

const int kCpuGoal = AddCounterGoal({.title = "CPU per key, median of pairs: tvrnk / C echo",
                                     .benchmark = kKeyToEcho,
                                     .counter = "cpu_ratio",
                                     .unit = "",
                                     .bound = 1.5,
                                     .boundCounter = "",
                                     .boundIncluded = true,
                                     .shown = {"tvrnk_cpu_ns", "c_echo_cpu_ns"}});

// Counted in user space only: the system calls of a key are the C echo's too.
const int kInstructionsGoal = AddCounterGoal({.title = "instructions per key at the name question",
                                              .benchmark = kKeyToEcho,
                                              .counter = "tvrnk_instructions",
                                              .unit = "",
                                              .bound = 10000,
                                              .boundCounter = "",
                                              .boundIncluded = true,
                                              .shown = {"c_echo_instructions"}});

}  // namespace
