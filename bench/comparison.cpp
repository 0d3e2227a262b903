// The registered comparisons and their table.
#include "comparison.h"

#include <cstdio>

namespace {

std::vector<Comparison>& Registered() {
    static std::vector<Comparison> comparisons;
    return comparisons;
}

}  // namespace

int AddComparison(Comparison comparison) {
    Registered().push_back(std::move(comparison));
    return static_cast<int>(Registered().size());
}

void PrintComparisons(const std::map<std::string, double>& secondsPerIteration) {
    bool header = false;
    for (const auto& c : Registered()) {
        auto measured = secondsPerIteration.find(c.measured);
        auto baseline = secondsPerIteration.find(c.baseline);
        if (measured == secondsPerIteration.end() || baseline == secondsPerIteration.end() ||
            baseline->second <= 0) {
            continue;
        }
        if (!header) {
            std::printf("\n%-44s %8s %6s\n", "comparison", "ratio", "goal");
            header = true;
        }
        double ratio = measured->second / baseline->second;
        std::printf("%-44s %8.3f %6.2f %s\n", c.title.c_str(), ratio, c.goal,
                    ratio < c.goal ? "met" : "MISSED");
    }
}
