// Which sizes make a sum: the members behind the sums that SuffixSubsetSums lists, and the
// largest subset within a limit by meet in the middle, members included.
#pragma once

#include "subsetsum/KeepGoing.h"
#include "subsetsum/SuffixSubsetSums.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Indices (ascending, from `index` on) of a subset of sizes[index ..] that sums to `sum`;
// `lists` holds the suffixes of `sizes` from `index` on, and `sum` must be among their sums.
std::vector<int> pickFromSuffixes(std::span<const std::int64_t> sizes, const SuffixSubsetSums &lists, int index,
                                  std::int64_t sum);

struct SubsetChoice {
    std::int64_t sum = 0;
    std::vector<int> members; // ascending indices
};

// The largest subset sum within `limit` (>= 0) and its members, exactly. Takes 2^(n/2 + 1)
// sums per half for n sizes, so n stays small (60 at the very most). Empty when `keepGoing`
// said no.
std::optional<SubsetChoice> largestSubsetByHalves(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                  const KeepGoing &keepGoing);
