// The sums of every set of four sizes from some index on within the limit, kept modulo a power
// of two: for each remainder, one more than the largest first index of the sets that leave it.
// Once no more than four further files fit below a prefix and no smaller set meets the range, a
// range a few bytes wide is settled by a look at its remainders; it holds the sum of four files
// from an index on only where one of them carries a mark above that index. Sets of the last
// files are few, and the walk asks about those far more than about the others.
#pragma once

#include "engine/bounds/MemoryBudget.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class FourSetResidues {
public:
    // Sets of four of so many sizes, for the cost of building the table.
    static std::uint64_t setCount(int sizeCount);

    // The table of the sets of the sizes from `first` on (at most 254 sizes, their total within
    // 64 bits) within `limit` (>= 0): a byte per remainder, as many remainders as half what the
    // budget has left allows, and no more than four times the sets or the sums up to the limit
    // need (where the limit is below them, a remainder is the sum itself). Empty where fewer
    // remainders than sets fit, or when `keepGoing` said no.
    static std::optional<FourSetResidues> build(std::span<const std::int64_t> sizes, int first, std::int64_t limit,
                                                MemoryBudget &budget, const KeepGoing &keepGoing);

    // The first index of the sets written down.
    int first() const { return first_; }

    // Whether four of the sizes from `index` (>= first()) on may add up to some s with
    // floor < s <= ceiling: false only when none do. Ranges wider than a few bytes are not
    // looked at.
    bool possiblyBetween(int index, std::int64_t floor, std::int64_t ceiling) const;

private:
    FourSetResidues(int first, std::vector<std::uint8_t> marks, MemoryGrant grant)
        : first_(first), mask_(marks.size() - 1), marks_(std::move(marks)), grant_(std::move(grant))
    {
    }

    int first_;
    std::uint64_t mask_;
    std::vector<std::uint8_t> marks_;
    MemoryGrant grant_;
};
