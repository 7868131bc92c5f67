// Each round solves the restricted relaxation with Clp, takes its duals, clamps them to [0, 1]
// and scales them down to integers, prices the best pattern under the integers exactly and
// derives the bound from it; a pattern worth more than a disc under the real duals joins the
// relaxation. Every round's bound holds on its own, so the best of them is kept.
#include "fill/packing/PatternLpBound.h"

#include "fill/packing/PatternKnapsack.h"

#include <ClpSimplex.hpp>

#include <algorithm>
#include <cmath>

namespace {

using Wide = WideSum;

// Integer values per unit of dual: fine enough that the bound loses nothing of the
// relaxation's value, coarse enough that a disc's worth stays far within 64 bits.
constexpr double valueScale = double(std::int64_t(1) << 30);
// A pattern joins where it is worth more than a disc by this much under the real duals.
constexpr double gainNeeded = 1e-9;

int ceilingOf(Wide sum, Wide per)
{
    return sum <= 0 ? 0 : static_cast<int>((sum + per - 1) / per);
}

void addPattern(ClpSimplex &model, const std::vector<std::int64_t> &counts)
{
    std::vector<int> rows;
    std::vector<double> elements;
    for (std::size_t at = 0; at < counts.size(); ++at)
        if (counts[at] > 0) {
            rows.push_back(static_cast<int>(at));
            elements.push_back(double(counts[at]));
        }
    model.addColumn(static_cast<int>(rows.size()), rows.data(), elements.data(), 0.0, COIN_DBL_MAX, 1.0);
}

// First-fit decreasing over the sizes: patterns that cover every item, so the first
// relaxation is feasible and starts near a good plan.
std::vector<std::vector<std::int64_t>> firstFitPatterns(const std::vector<SizeCount> &distinct, std::int64_t capacity)
{
    std::vector<std::vector<std::int64_t>> patterns;
    std::vector<std::int64_t> room;
    for (std::size_t at = 0; at < distinct.size(); ++at) {
        std::int64_t left = distinct[at].count;
        for (std::size_t disc = 0; disc < patterns.size() && left > 0; ++disc) {
            const std::int64_t fit = std::min(left, room[disc] / distinct[at].size);
            patterns[disc][at] += fit;
            room[disc] -= fit * distinct[at].size;
            left -= fit;
        }
        while (left > 0) {
            const std::int64_t fit = std::min(left, capacity / distinct[at].size);
            patterns.emplace_back(distinct.size(), 0);
            patterns.back()[at] = fit;
            room.push_back(capacity - fit * distinct[at].size);
            left -= fit;
        }
    }
    return patterns;
}

} // namespace

PatternLpBound patternLpBound(const std::vector<SizeCount> &distinct, std::int64_t capacity, int wanted,
                              const PatternLpEffort &effort, const KeepGoing &keepGoing)
{
    PatternLpBound answer;
    if (distinct.empty())
        return answer;
    const int rows = static_cast<int>(distinct.size());
    ClpSimplex model;
    model.setLogLevel(0);
    model.setOptimizationDirection(1.0);
    {
        std::vector<double> lower, upper;
        std::vector<CoinBigIndex> starts(std::size_t(rows) + 1, 0);
        for (const SizeCount &kind : distinct) {
            lower.push_back(double(kind.count));
            upper.push_back(COIN_DBL_MAX);
        }
        model.addRows(rows, lower.data(), upper.data(), starts.data(), nullptr, nullptr);
    }
    for (const std::vector<std::int64_t> &pattern : firstFitPatterns(distinct, capacity))
        addPattern(model, pattern);

    std::vector<std::int64_t> values(distinct.size());
    while (answer.bound < wanted && keepGoing()) {
        model.primal();
        if (!model.isProvenOptimal())
            break;
        const double *duals = model.dualRowSolution();
        Wide total = 0;
        for (std::size_t at = 0; at < distinct.size(); ++at) {
            const double dual = std::clamp(duals[at], 0.0, 1.0);
            values[at] = static_cast<std::int64_t>(std::floor(dual * valueScale));
            total += Wide(values[at]) * distinct[at].count;
        }
        const PatternValue most = mostValuableDisc(distinct, values, capacity, effort.knapsackSteps);
        if (most.upperBound > 0)
            answer.bound = std::max(answer.bound, ceilingOf(total, most.upperBound));
        double worth = 0;
        for (std::size_t at = 0; at < distinct.size(); ++at)
            worth += double(most.counts[at]) * std::clamp(duals[at], 0.0, 1.0);
        if (worth <= 1.0 + gainNeeded) {
            answer.solved = most.proven();
            break;
        }
        if (answer.rounds >= effort.rounds)
            break;
        addPattern(model, most.counts);
        ++answer.rounds;
    }
    return answer;
}
