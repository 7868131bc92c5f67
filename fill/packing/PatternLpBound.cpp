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
// Solver's values this close to a whole number may be it.
constexpr double wholeMargin = 1e-6;

int ceilingOf(Wide sum, Wide per)
{
    return sum <= 0 ? 0 : static_cast<int>((sum + per - 1) / per);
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

PatternRelaxation::PatternRelaxation(std::vector<SizeCount> distinct, std::int64_t capacity,
                                     const PatternLpEffort &effort)
    : distinct_(std::move(distinct)), capacity_(capacity), effort_(effort), model_(std::make_unique<ClpSimplex>()),
      workLeft_(effort.work)
{
    model_->setLogLevel(0);
    model_->scaling(0); // the counts and sizes of patterns are small whole numbers
    const int rows = static_cast<int>(distinct_.size());
    std::vector<double> lower, upper;
    std::vector<CoinBigIndex> starts(std::size_t(rows) + 1, 0);
    for (const SizeCount &kind : distinct_) {
        lower.push_back(double(kind.count));
        upper.push_back(COIN_DBL_MAX);
    }
    model_->addRows(rows, lower.data(), upper.data(), starts.data(), nullptr, nullptr);
    for (const std::vector<std::int64_t> &pattern : firstFitPatterns(distinct_, capacity_))
        addColumn(pattern);
}

PatternRelaxation::~PatternRelaxation() = default;

void PatternRelaxation::addColumn(const std::vector<std::int64_t> &pattern)
{
    std::vector<int> rows;
    std::vector<double> elements;
    for (std::size_t at = 0; at < pattern.size(); ++at)
        if (pattern[at] > 0) {
            rows.push_back(static_cast<int>(at));
            elements.push_back(double(pattern[at]));
        }
    model_->addColumn(static_cast<int>(rows.size()), rows.data(), elements.data(), 0.0, COIN_DBL_MAX, 1.0);
    columns_.push_back(pattern);
}

std::vector<double> PatternRelaxation::columnValues() const
{
    const double *values = model_->primalColumnSolution();
    return std::vector<double>(values, values + columns_.size());
}

void PatternRelaxation::take(const std::vector<std::int64_t> &pattern, std::int64_t times)
{
    for (std::size_t at = 0; at < distinct_.size(); ++at) {
        distinct_[at].count = std::max<std::int64_t>(0, distinct_[at].count - pattern[at] * times);
        model_->setRowLower(static_cast<int>(at), double(distinct_[at].count));
    }
}

PatternLpBound PatternRelaxation::solve(int wanted, const KeepGoing &keepGoing, int known)
{
    PatternLpBound answer;
    std::vector<std::int64_t> values(distinct_.size());
    while (answer.bound < wanted && !spent() && keepGoing()) {
        model_->primal();
        ++solves_;
        workLeft_ -= std::int64_t(std::max(1, model_->numberIterations())) *
                     (std::int64_t(model_->numberRows()) + model_->numberColumns());
        // The relaxation's optimum is at most the restricted one's: once that is down to
        // `known`, no further column can raise the bound past it.
        if (!model_->isProvenOptimal() || model_->objectiveValue() <= known + wholeMargin)
            break;
        const double *duals = model_->dualRowSolution();
        Wide total = 0;
        for (std::size_t at = 0; at < distinct_.size(); ++at) {
            const double dual = std::clamp(duals[at], 0.0, 1.0);
            values[at] = static_cast<std::int64_t>(std::floor(dual * valueScale));
            total += Wide(values[at]) * distinct_[at].count;
        }
        // A pricing cut short still gives its search's upper bound, weaker but sound, and a
        // disc that may be worth adding.
        const PatternValue most =
            mostValuableDisc(distinct_, values, capacity_, std::min(effort_.knapsackSteps, workLeft_));
        workLeft_ -= std::max<std::int64_t>(1, most.steps);
        if (most.upperBound > 0)
            answer.bound = std::max(answer.bound, ceilingOf(total, most.upperBound));
        double worth = 0;
        for (std::size_t at = 0; at < distinct_.size(); ++at)
            worth += double(most.counts[at]) * std::clamp(duals[at], 0.0, 1.0);
        if (worth <= 1.0 + gainNeeded) {
            answer.solved = most.proven();
            break;
        }
        if (answer.rounds >= effort_.rounds)
            break;
        addColumn(most.counts);
        ++answer.rounds;
    }
    answer.spent = spent();
    return answer;
}

PatternLpBound patternLpBound(const std::vector<SizeCount> &distinct, std::int64_t capacity, int wanted,
                              const PatternLpEffort &effort, const KeepGoing &keepGoing, int known)
{
    if (distinct.empty())
        return {};
    return PatternRelaxation(distinct, capacity, effort).solve(wanted, keepGoing, known);
}
