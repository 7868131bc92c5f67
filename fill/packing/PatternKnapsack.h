// The most a disc's items can be worth: a bounded knapsack over the distinct sizes, with
// integer values, searched depth-first with the fractional bound (no table over the bytes of
// the capacity, whose sizes may be terabytes). Exact where the search ends within its steps; an
// upper bound always.
#pragma once

#include "fill/packing/Packing.h"

#include <cstdint>
#include <vector>

struct PatternValue {
    std::int64_t best = 0;            // the value of `counts`, a disc that fits
    std::int64_t upperBound = 0;      // no disc is worth more; equal to `best` when proven
    std::vector<std::int64_t> counts; // items of each size on the best disc
    std::int64_t steps = 0;           // taken by the search, at most the steps it was given

    bool proven() const { return best == upperBound; }
};

// `distinct`: sizes in (0, capacity] with their counts; `values` >= 0, one per size. The search
// gives up after `steps` (nodes and sizes weighed by the bounds) with the best disc found and
// the bound at the start.
PatternValue mostValuableDisc(const std::vector<SizeCount> &distinct, const std::vector<std::int64_t> &values,
                              std::int64_t capacity, std::int64_t steps);
