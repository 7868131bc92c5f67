// Discs that some plan with the fewest discs holds as they are, set apart before searching (a
// reduction of Martello and Toth): an item that fits with no other goes alone, and one that
// fits with one other at most goes with the largest that fits with it.
#pragma once

#include "fill/packing/Packing.h"

#include <cstdint>
#include <span>
#include <vector>

struct ReducedDiscs {
    std::vector<DiscItems> fixed; // each disc as some plan with the fewest discs holds it
    std::vector<int> rest;        // the other items, largest first

    int fixedCount() const { return static_cast<int>(fixed.size()); }
};

// `descending`: sizes in (0, capacity], largest first. The fewest discs for all items are the
// fixed ones and the fewest for the rest.
ReducedDiscs reduceDiscs(std::span<const std::int64_t> descending, std::int64_t capacity);
