// NumberPrefix against std::from_chars on the same decimal texts: a fixed set of integers, fixed
// point numbers and exponent forms of 1 to 17 significant digits, some negative. Both read each
// text to the same double (within the last place), which the setup checks.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "comparison.h"
#include "console/number_prefix.h"

namespace {

constexpr int kTextCount = 4096;
constexpr int kMaxDigits = 17;  // NumberPrefix keeps 18; from_chars all
constexpr int kMaxExponent = 200;

// The same texts on every run: mt19937's sequence is fixed by the standard, and only its raw
// output is used.
std::vector<std::string> MakeTexts() {
    std::mt19937 random(20240607);
    auto below = [&](unsigned n) { return static_cast<int>(random() % n); };
    std::vector<std::string> texts;
    for (int i = 0; i < kTextCount; ++i) {
        std::string text = below(4) == 0 ? "-" : "";
        int digits = 1 + below(kMaxDigits);
        int point = below(3) == 0 ? -1 : below(static_cast<unsigned>(digits) + 1);
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + below(10));
        }
        if (below(3) == 0) {
            text += 'e';
            text += below(2) == 0 ? "-" : "";
            text += std::to_string(below(kMaxExponent));
        }
        texts.push_back(text);
    }
    return texts;
}

const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = MakeTexts();
    return texts;
}

double FromChars(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool SameReadings() {
    for (const auto& text : Texts()) {
        double ours = NumberPrefix(text);
        double theirs = FromChars(text);
        if (std::abs(ours - theirs) > std::abs(theirs) * 0x1p-52) {
            return false;
        }
    }
    return true;
}

template <double (*Read)(const std::string&)>
void ReadTexts(benchmark::State& state) {
    if (!SameReadings()) {
        state.SkipWithError("NumberPrefix and from_chars read a text differently");
        return;
    }
    const auto& texts = Texts();
    for (auto _ : state) {
        for (const auto& text : texts) {
            benchmark::DoNotOptimize(Read(text));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

double OurNumberPrefix(const std::string& text) { return NumberPrefix(text); }

void NumberPrefixTexts(benchmark::State& state) { ReadTexts<OurNumberPrefix>(state); }

void FromCharsTexts(benchmark::State& state) { ReadTexts<FromChars>(state); }

BENCHMARK(NumberPrefixTexts)->MinTime(0.5)->Unit(benchmark::kMicrosecond);
BENCHMARK(FromCharsTexts)->MinTime(0.5)->Unit(benchmark::kMicrosecond);

const int kNumberPrefixComparison =
    AddComparison({"NumberPrefix / std::from_chars (same texts)",
                   "NumberPrefixTexts/min_time:0.500", "FromCharsTexts/min_time:0.500", 3.0});

}  // namespace
