// The columns' values are floating point, but nothing is claimed of them: each disc fixed holds
// items that are left and fit, checked in integers, so the plan is valid whatever Clp returns.
#include "fill/packing/PatternDive.h"

#include "fill/packing/DiscCountBounds.h"

#include <algorithm>
#include <cmath>

namespace {

// A column's values below this count as zero.
constexpr double unused = 1e-9;
// Values this close below a whole number count as it.
constexpr double wholeSlack = 1e-6;

// Candidates tried at each step before one is fixed whatever the bound says.
constexpr std::size_t candidatesTried = 4;

// As many discs of `pattern` as its value holds, at least one, and as the items left allow.
std::int64_t timesOf(const std::vector<std::int64_t> &pattern, double value, const std::vector<SizeCount> &left)
{
    std::int64_t times = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(value + wholeSlack)));
    for (std::size_t at = 0; at < pattern.size(); ++at)
        if (pattern[at] > 0)
            times = std::min(times, left[at].count / pattern[at]);
    return times;
}

} // namespace

std::optional<Packing> patternDive(std::span<const std::int64_t> descending, std::int64_t capacity, int target,
                                   int mostDiscs, const PatternLpEffort &effort, const KeepGoing &keepGoing)
{
    const std::vector<SizeCount> distinct = distinctSizes(descending);
    // Items of each distinct size not yet on a disc, taken from the front.
    std::vector<std::size_t> nextItem(distinct.size());
    for (std::size_t at = 1; at < distinct.size(); ++at)
        nextItem[at] = nextItem[at - 1] + std::size_t(distinct[at - 1].count);
    PatternRelaxation relaxation(distinct, capacity, effort);
    relaxation.solve(PatternRelaxation::toOptimum, keepGoing);
    Packing plan;
    const auto addDiscs = [&](const std::vector<std::int64_t> &pattern, std::int64_t times) {
        WideSum load = 0;
        for (std::size_t at = 0; at < pattern.size(); ++at)
            load += WideSum(pattern[at]) * distinct[at].size;
        if (load > capacity)
            return false;
        for (std::int64_t disc = 0; disc < times; ++disc) {
            if (plan.discCount() >= mostDiscs)
                return false;
            DiscItems items;
            for (std::size_t at = 0; at < pattern.size(); ++at)
                for (std::int64_t n = 0; n < pattern[at]; ++n)
                    items.push_back(static_cast<int>(nextItem[at]++));
            plan.discs.push_back(std::move(items));
        }
        return true;
    };
    const auto itemsLeft = [&] {
        return std::any_of(relaxation.left().begin(), relaxation.left().end(),
                           [](const SizeCount &kind) { return kind.count > 0; });
    };
    int residualBound = 0; // of the items left, after the last disc fixed
    while (itemsLeft()) {
        if (!keepGoing() || relaxation.solves() > effort.solves || relaxation.spent())
            return std::nullopt;
        // Columns with a value, cut to the items left, largest value first.
        const std::vector<double> values = relaxation.columnValues();
        std::vector<std::pair<double, std::vector<std::int64_t>>> candidates;
        for (std::size_t column = 0; column < values.size(); ++column) {
            if (values[column] <= unused)
                continue;
            std::vector<std::int64_t> pattern = relaxation.columns()[column];
            bool any = false;
            for (std::size_t at = 0; at < pattern.size(); ++at) {
                pattern[at] = std::min(pattern[at], relaxation.left()[at].count);
                any = any || pattern[at] > 0;
            }
            if (any)
                candidates.emplace_back(values[column], std::move(pattern));
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        if (candidates.empty())
            return std::nullopt; // no solution that covers the items left
        // The first candidate whose discs keep the relaxation within `target`, or the first.
        bool fixed = false;
        for (std::size_t tried = 0; tried < candidates.size() && tried < candidatesTried && !fixed; ++tried) {
            const std::vector<std::int64_t> &pattern = candidates[tried].second;
            const std::int64_t times = timesOf(pattern, candidates[tried].first, relaxation.left());
            relaxation.take(pattern, times);
            residualBound = relaxation.solve(PatternRelaxation::toOptimum, keepGoing).bound;
            fixed = plan.discCount() + times + residualBound <= target;
            if (fixed || tried + 1 == std::min(candidates.size(), candidatesTried)) {
                if (!addDiscs(pattern, times))
                    return std::nullopt;
                fixed = true;
            } else {
                relaxation.take(pattern, -times);
            }
        }
    }
    return plan;
}
