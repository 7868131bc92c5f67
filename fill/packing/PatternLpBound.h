// The linear relaxation of the pattern model (each disc a pattern of sizes, each size covered
// by its count), solved by column generation with COIN-OR Clp, the columns priced by an exact
// knapsack over the sizes. The bound printed never rests on floating point: the duals are
// scaled to integers, the most a disc can be worth under them is computed exactly, and any such
// values give at least (sum of value times count) / (most per disc) discs.
#pragma once

#include "fill/packing/Packing.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class ClpSimplex;

struct PatternLpEffort {
    int rounds = 2000;                                  // columns added at most per solve
    int solves = 4000;                                  // solves of the relaxation at most, of a dive
    std::int64_t knapsackSteps = std::int64_t(1) << 18; // per pricing
    // Shared by every solve of one relaxation: the pricings' steps, and each simplex solve's
    // iterations times the rows and columns it works over. Once spent, no solve goes on.
    std::int64_t work = std::int64_t(1) << 24;
};

struct PatternLpBound {
    int bound = 0;       // proven: no plan of the counts left has fewer discs; 0 when nothing was proven
    int rounds = 0;      // columns added
    bool solved = false; // the relaxation reached its optimum
    bool spent = false;  // its work ran out first
};

// The relaxation over counts that discs already fixed may lower; its columns stay from one
// solve to the next.
class PatternRelaxation {
public:
    // `distinct`: sizes in (0, capacity], largest first, with their counts.
    PatternRelaxation(std::vector<SizeCount> distinct, std::int64_t capacity, const PatternLpEffort &effort);
    ~PatternRelaxation();
    PatternRelaxation(const PatternRelaxation &) = delete;
    PatternRelaxation &operator=(const PatternRelaxation &) = delete;

    static constexpr int toOptimum = std::numeric_limits<int>::max();
    // Adds columns until the relaxation's optimum, or the bound reaches `wanted` (a count a plan
    // already has), or it cannot pass `known` (a bound already proven) any more, or the work is
    // spent, or `keepGoing` says no.
    PatternLpBound solve(int wanted, const KeepGoing &keepGoing, int known = 0);
    // Each column's items of each size, and its value in the last solution.
    const std::vector<std::vector<std::int64_t>> &columns() const { return columns_; }
    std::vector<double> columnValues() const;
    // The items of `times` discs of `pattern` are placed: the counts left go down (up again
    // with `times` below zero, to take back discs).
    void take(const std::vector<std::int64_t> &pattern, std::int64_t times);
    const std::vector<SizeCount> &left() const { return distinct_; }
    int solves() const { return solves_; }
    bool spent() const { return workLeft_ <= 0; }

private:
    void addColumn(const std::vector<std::int64_t> &pattern);

    std::vector<SizeCount> distinct_;
    std::int64_t capacity_;
    PatternLpEffort effort_;
    std::unique_ptr<ClpSimplex> model_;
    std::vector<std::vector<std::int64_t>> columns_;
    int solves_ = 0; // by Clp, each round one
    std::int64_t workLeft_;
};

// The bound alone: stops as soon as it reaches `wanted`, or cannot pass `known`.
PatternLpBound patternLpBound(const std::vector<SizeCount> &distinct, std::int64_t capacity, int wanted,
                              const PatternLpEffort &effort, const KeepGoing &keepGoing, int known = 0);
