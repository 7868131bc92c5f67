// The linear relaxation of the pattern model (each disc a pattern of sizes, each size covered
// by its count), solved by column generation with COIN-OR Clp, the columns priced by an exact
// knapsack over the sizes. The bound printed never rests on floating point: the duals are
// scaled to integers, the most a disc can be worth under them is computed exactly, and any such
// values give at least (sum of value times count) / (most per disc) discs.
#pragma once

#include "fill/packing/Packing.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <vector>

struct PatternLpEffort {
    int rounds = 2000;                                  // columns added at most
    std::int64_t knapsackSteps = std::int64_t(1) << 22; // per pricing
};

struct PatternLpBound {
    int bound = 0;       // proven: no plan has fewer discs; 0 when nothing was proven
    int rounds = 0;      // columns added
    bool solved = false; // the relaxation reached its optimum
};

// `distinct`: sizes in (0, capacity], largest first, with their counts. Stops as soon as the
// bound reaches `wanted` (a count a plan already has), or when `keepGoing` says no.
PatternLpBound patternLpBound(const std::vector<SizeCount> &distinct, std::int64_t capacity, int wanted,
                              const PatternLpEffort &effort, const KeepGoing &keepGoing);
