// The sums of the sets of a few sizes that can fill a block which admits no more than that many
// further files: once at most `most` of the files after a prefix fit, whether the block below it
// can beat the best is one search. Where few files fit, the room left is less than the smallest
// of the sizes add up to, so the sets that fill it are few and made of small files: a list of
// them covers every index of the catalogue.
#pragma once

#include "engine/bounds/MarkedSums.h"
#include "engine/bounds/MemoryBudget.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <span>

class SmallSubsetSums {
public:
    // The sums within `limit` (0 <= limit < MarkedSums::sumBound) of every nonempty set of the
    // sizes (at most 254 of them) whose sum stays below what the `most + 1` smallest sizes from
    // its first index on add up to (1 <= most). Empty when there are more of them than
    // `largestCount`, or than the budget allows, or when `keepGoing` said no.
    static std::optional<SmallSubsetSums> build(std::span<const std::int64_t> sizes, std::int64_t limit, int most,
                                                std::size_t largestCount, MemoryBudget &budget,
                                                const KeepGoing &keepGoing);

    int most() const { return most_; }
    // How many sets were listed.
    std::size_t listed() const { return listed_; }
    // Whether a nonempty set of the sizes from `index` on adds up to more than `floor` (>= 0) and
    // at most `ceiling`, where at most most() of those sizes fit into `ceiling` together.
    bool anyBetween(int index, std::int64_t floor, std::int64_t ceiling) const
    {
        return sums_.anyBetween(index, floor, ceiling);
    }

private:
    SmallSubsetSums(int most, std::size_t listed, MarkedSums sums, MemoryGrant grant)
        : most_(most), listed_(listed), sums_(std::move(sums)), grant_(std::move(grant))
    {
    }

    int most_;
    std::size_t listed_;
    MarkedSums sums_;
    MemoryGrant grant_;
};
