// The registered goals and their table.
#include "comparison.h"

#include <cstdio>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Goal = std::variant<Comparison, CounterGoal>;

// The list is built on the first call, so goals can register from the static initialisers of other
// source files, whatever order those run in.
std::vector<Goal>& Registered() {
    static std::vector<Goal> goals;
    return goals;
}

// One row of the table: the figure, the bound and what the figure is made of.
struct Row {
    std::string title;
    std::string figure;
    std::string bound;
    std::string detail;
    bool met = false;
};

// The format must take exactly one double. Text beyond 63 characters is cut, and an empty unit
// adds no trailing space.
std::string Format(const char* format, double value, const std::string& unit = "") {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return unit.empty() ? buffer : std::string(buffer) + " " + unit;
}

// A time with the unit that keeps it readable.
std::string FormatTime(double seconds) {
    // The first threshold reached picks the unit: 0.0025 s fails the first test, passes the second
    // and prints as "2.5 ms".
    if (seconds >= 1) {
        return Format("%.3g", seconds, "s");
    }
    if (seconds >= 1e-3) {
        return Format("%.3g", seconds * 1e3, "ms");
    }
    if (seconds >= 1e-6) {
        return Format("%.3g", seconds * 1e6, "us");
    }
    return Format("%.3g", seconds * 1e9, "ns");
}

std::optional<Row> RowOf(const Comparison& c, const BenchmarkResults& results) {
    auto measured = results.find(c.measured);
    auto baseline = results.find(c.baseline);
    // A baseline of zero could not be divided by, so it counts as a benchmark without a result.
    if (measured == results.end() || baseline == results.end() || baseline->second.seconds <= 0) {
        return std::nullopt;
    }
    double ratio = measured->second.seconds / baseline->second.seconds;
    // For 11 us against 10 us and a goal of 1.2, the row reads "1.100", "< 1.20" and is met. The
    // unrounded ratio decides: 1.1996 prints as "1.200" yet is still met.
    return Row{c.title, Format("%.3f", ratio), "< " + Format("%.2f", c.goal),
               FormatTime(measured->second.seconds) + " vs " + FormatTime(baseline->second.seconds),
               ratio < c.goal};
}

std::optional<Row> RowOf(const CounterGoal& g, const BenchmarkResults& results) {
    auto run = results.find(g.benchmark);
    if (run == results.end()) {
        return std::nullopt;
    }
    const auto& counters = run->second.counters;
    auto figure = counters.find(g.counter);
    // end() stands both for no counter named and for one not found; the next test rejects the
    // second case, so that afterwards end() can only mean the fixed bound.
    auto boundCounter = g.boundCounter.empty() ? counters.end() : counters.find(g.boundCounter);
    if (figure == counters.end() || (!g.boundCounter.empty() && boundCounter == counters.end())) {
        return std::nullopt;
    }
    double bound = boundCounter == counters.end() ? g.bound : boundCounter->second;
    double value = figure->second;
    // A bound of 0, as for the idle wakeups, can be met by a count only when the bound is
    // included.
    bool met = g.boundIncluded ? value <= bound : value < bound;
    std::string detail;
    // A counter missing here is left out of the detail and does not fail the goal, unlike the
    // figure and its bound.
    for (const auto& name : g.shown) {
        auto shown = counters.find(name);
        if (shown != counters.end()) {
            detail += (detail.empty() ? "" : ", ") + name + " " + Format("%.3g", shown->second);
        }
    }
    return Row{g.title, Format("%.3g", value, g.unit),
               (g.boundIncluded ? "<= " : "< ") + Format("%.3g", bound, g.unit), detail, met};
}

}  // namespace

int AddComparison(Comparison comparison) {
    Registered().emplace_back(std::move(comparison));
    return static_cast<int>(Registered().size());
}

int AddCounterGoal(CounterGoal goal) {
    Registered().emplace_back(std::move(goal));
    return static_cast<int>(Registered().size());
}

bool PrintGoals(const BenchmarkResults& results, bool allowMissing) {
    std::vector<Row> rows;
    bool allMet = true;
    for (const auto& goal : Registered()) {
        // The goal's type selects the RowOf overload, so a further type in the variant needs its
        // own overload and a title member.
        auto row = std::visit([&](const auto& g) { return RowOf(g, results); }, goal);
        if (row) {
            allMet = allMet && row->met;
            rows.push_back(std::move(*row));
        } else if (!allowMissing) {
            // Reached only when missing goals are not allowed; otherwise such a goal gets no row
            // and leaves the result unchanged.
            allMet = false;
            std::string title = std::visit([](const auto& g) { return g.title; }, goal);
            rows.push_back(Row{title, "-", "-", "the benchmark did not run or failed", false});
        }
    }
    // Every missed goal adds a row, so without rows the result is still true and no lone heading
    // is printed.
    if (rows.empty()) {
        return allMet;
    }
    // The heading and the rows share these widths and must change together; longer text is not cut
    // but pushes the later columns right.
    std::printf("\n%-46s %-12s %-13s %-7s %s\n", "goal", "figure", "bound", "result", "measured");
    for (const auto& row : rows) {
        std::printf("%-46s %-12s %-13s %-7s %s\n", row.title.c_str(), row.figure.c_str(),
                    row.bound.c_str(), row.met ? "met" : "MISSED", row.detail.c_str());
    }
    return allMet;
}
