// Every subset sum that the sizes from some index to the end can make, sorted, for each such
// index of the last few sizes: which totals a walk can still reach below a prefix.
#pragma once

#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class SuffixSubsetSums {
public:
    // Lists for the suffixes that start at sizes.size() - width and later: 2^(width + 1)
    // sums in all. Empty when `keepGoing` said no before the lists were done.
    static std::optional<SuffixSubsetSums> build(std::span<const std::int64_t> sizes, int width,
                                                 const KeepGoing &keepGoing);

    // The first index whose suffix is listed.
    int first() const { return first_; }
    // The sorted sums (with repeats) of the subsets of sizes[index ..]; index in [first(), n].
    // A sum past 2^63 - 1 stands as 2^63 - 1.
    std::span<const std::int64_t> sumsFrom(int index) const;
    // The largest subset sum of sizes[index ..] that is at most `capacity` (>= 0).
    std::int64_t largestAtMost(int index, std::int64_t capacity) const;

private:
    SuffixSubsetSums(int count, int first) : count_(count), first_(first) {}

    int count_ = 0;
    int first_ = 0;
    // The list for index i starts at 2^(count_ - i) - 1 and holds 2^(count_ - i) sums.
    std::vector<std::int64_t> sums_;
};
