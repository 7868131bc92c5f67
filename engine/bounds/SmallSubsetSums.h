// The sums of every set of at most two or three of the sizes, for every suffix of them: once
// no more than that many further files fit below a prefix, whether the block below it can
// beat the best is one search.
#pragma once

#include "engine/bounds/MarkedSums.h"
#include "engine/bounds/MemoryBudget.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <span>

class SmallSubsetSums {
public:
    // Sets of how many sizes at most, and of how many there are in all (an upper bound on the
    // sums listed), for the cost of building them.
    static std::uint64_t setCount(int sizeCount, int most);

    // The sums within `limit` (0 <= limit < MarkedSums::sumBound) of the nonempty sets of at
    // most `most` (1 to 3) sizes. Empty when the budget or the memory does not allow it, or
    // when `keepGoing` said no.
    static std::optional<SmallSubsetSums> build(std::span<const std::int64_t> sizes, std::int64_t limit, int most,
                                                MemoryBudget &budget, const KeepGoing &keepGoing);

    int most() const { return most_; }
    // Whether a nonempty set of at most most() of the sizes from `index` on adds up to more
    // than `floor` (>= 0) and at most `ceiling`.
    bool anyBetween(int index, std::int64_t floor, std::int64_t ceiling) const
    {
        return sums_.anyBetween(index, floor, ceiling);
    }

private:
    SmallSubsetSums(int most, MarkedSums sums, MemoryGrant grant)
        : most_(most), sums_(std::move(sums)), grant_(std::move(grant))
    {
    }

    int most_;
    MarkedSums sums_;
    MemoryGrant grant_;
};
