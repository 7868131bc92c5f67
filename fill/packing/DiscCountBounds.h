// Lower bounds on the number of discs that items need: the total over the capacity, Martello
// and Toth's L2, and bounds from dual feasible functions (Fekete and Schepers; Carlier,
// Clautiaux and Moukrim). Each holds for any packing, so the fewest discs are at least the best.
#pragma once

#include "fill/packing/Packing.h"
#include "fill/packing/PackingTunables.h"

#include <cstdint>
#include <span>
#include <vector>

struct DiscCountBounds {
    int total = 0;        // the sizes' sum over the capacity, rounded up
    int martelloToth = 0; // L2
    int dualFeasible = 0; // the best of the dual feasible functions tried; 0 when not computed

    int best() const;
};

// The distinct sizes of `descending` (largest first) with their counts.
std::vector<SizeCount> distinctSizes(std::span<const std::int64_t> descending);

// `descending`: sizes in (0, capacity], largest first. The dual feasible bounds are tried only
// where the plainer two stay below `wanted` (a count already reached): they cost more passes.
DiscCountBounds discCountBounds(std::span<const std::int64_t> descending, std::int64_t capacity,
                                const PackingTunables &tunables, int wanted);
// The same over the distinct sizes with their counts, largest first.
DiscCountBounds discCountBounds(const std::vector<SizeCount> &distinct, std::int64_t capacity,
                                const PackingTunables &tunables, int wanted);
