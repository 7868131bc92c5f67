// Disc after disc, each the fullest fill of the items left. The sizes are sorted once and kept
// across discs; each disc's search takes a pool of the largest items left and grows it only
// while its fill falls short of the bound that proves it, so that where fills reach that bound
// the work follows the items placed rather than the items left.
#pragma once

#include "fill/packing/Packing.h"
#include "fill/packing/PackingTunables.h"
#include "subsetsum/FullestSubset.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

class FullestFirst {
public:
    // `descending`: sizes > 0, largest first; item i has size descending[i]. Kept by reference.
    FullestFirst(std::span<const std::int64_t> descending, const PackingTunables &tunables);

    bool done() const { return leftCount_ == 0; }
    enum class Proof {
        overEveryItem, // where the pool's fill does not prove itself, search every item left
        poolOnly       // the fill of the pool is enough: no proof beyond a fill that proves itself
    };
    // The fullest fill of the items left within `capacity` (members are item indices, ascending),
    // or with Proof::poolOnly a full one. The bounds hold for every subset of the items left.
    FullestSubset fill(std::int64_t capacity, const FullestSubsetLimits &limits, const SubsetSearchWatch &watch,
                       Proof proof = Proof::overEveryItem);
    void take(std::span<const int> items);
    // What a fill of the items left within `capacity` reaches at most without searching: the
    // capacity rounded down to the sizes' divisor, or their total.
    std::int64_t plainBound(std::int64_t capacity) const;
    // The largest item left; not done().
    int firstLeft();
    // The items left, ascending.
    std::vector<int> left();
    // The sizes of the items left with their counts, largest first: what the bounds on the
    // discs they need take, in far less memory than a list of them.
    std::vector<SizeCount> leftSizeCounts();

private:
    // The first item left at or after `item`, or the item count.
    std::size_t nextLeft(std::size_t item);

    std::span<const std::int64_t> sizes_;
    const PackingTunables &tunables_;
    // Per item: itself while left, else an item after it from which the next one left is found;
    // the paths are shortened as they are followed, so a walk over the items left skips the
    // taken ones in about constant time each. Items are counted in int: 32 bits hold them.
    std::vector<std::uint32_t> next_;
    std::size_t leftCount_ = 0;
    WideSum leftTotal_ = 0;
    std::int64_t divisor_ = 1; // of every size: it divides every sum of the items left
    std::mt19937_64 random_;
    bool pooledLast_ = true;  // the last fill with a proof came from a pool
    bool unitsProved_ = true; // the last fill by units was proven
    std::int64_t unitsSkipped_ = 0;
};
