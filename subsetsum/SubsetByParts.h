// The largest subset sum within a limit when only a few of the larger sizes fit together: the
// sums of the smaller sizes as an exact bitset, and the subsets of the larger ones enumerated
// largest first, cut off by what they could still reach and each completed from the bitset.
// With no smaller sizes the last two members come from two pointers instead. Its cost follows
// the number of subsets that fit, not the limit, so it proves what a bitset over all the sizes
// would take far longer for.
#pragma once

#include "subsetsum/KeepGoing.h"
#include "subsetsum/SubsetPicking.h"

#include <cstdint>
#include <optional>
#include <span>

// Sizes [0, smaller) go into the bitset; `steps` estimates the search: the bitset's word steps
// and a step per subset of the larger sizes.
struct PartsSplit {
    int smaller = 0;
    std::uint64_t steps = 0;
};

// The split above which at most `together` sizes fit within `limit` (>= 0) at once: 1 or 2,
// whose subsets it counts exactly. `ascending` as below.
PartsSplit partsSplit(std::span<const std::int64_t> ascending, std::int64_t limit, int together);

struct PartsOutcome {
    bool finished = false;              // it ran to the end: no subset within the limit is fuller
    std::optional<SubsetChoice> fuller; // the fullest subset it found above `known`, members ascending
};

// `ascending`: sizes > 0 in ascending order, with a total below 2^62. Looks only for sums above
// `known` (a sum that some subset makes, or 0). Stops unfinished past `maxSteps`, when the
// bitset would take more than `maxBytes` (to name the members it holds two of at most that size
// in turn), or when `keepGoing` said no.
PartsOutcome largestSubsetByParts(std::span<const std::int64_t> ascending, std::int64_t limit, int smaller,
                                  std::int64_t known, std::uint64_t maxSteps, std::size_t maxBytes,
                                  const KeepGoing &keepGoing);
