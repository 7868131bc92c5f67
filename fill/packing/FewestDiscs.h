// The fewest discs for items of given sizes, proven where the plan meets a lower bound or the
// exact search shows that one disc fewer cannot hold them; within that count, the discs in
// order of fill, fullest first. Starts from first-fit and best-fit decreasing, disc after disc
// fullest, and the same with each disc's largest item placed first; improves the best of them
// by taking discs apart; raises the lower bound with the pattern LP's where the plan is above
// it; sets apart the discs that some plan with the fewest discs holds and trades items between
// the others; searches exactly for one disc fewer.
#pragma once

#include "fill/packing/FillOrder.h"
#include "fill/packing/PackingTunables.h"
#include "subsetsum/FullestSubset.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

struct FewestDiscsWatch {
    KeepGoing keepGoing; // false ends the search with the best plan so far
    // A plan with fewer discs, or a higher lower bound.
    std::function<void(int discs, int lowerBound)> progress;
};

struct FewestDiscs {
    std::vector<OrderedDisc> discs;
    int lowerBound = 0; // proven: no plan has fewer discs

    bool minimal() const { return static_cast<int>(discs.size()) == lowerBound; }
};

// `descending`: sizes in (0, capacity], largest first; items are their indices. With
// Proof::poolOnly each disc's fill is looked for briefly and proven only where it proves itself:
// for callers whose discs are checked afterwards, where a proof on the sizes would not hold.
FewestDiscs fewestDiscs(std::span<const std::int64_t> descending, std::int64_t capacity,
                        const PackingTunables &tunables, const FullestSubsetLimits &limits,
                        const FewestDiscsWatch &watch, FullestFirst::Proof proof = FullestFirst::Proof::overEveryItem);
