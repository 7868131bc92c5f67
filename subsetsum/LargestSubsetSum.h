// The largest total of some subset of the sizes that stays within a limit: once a walk has
// found it, nothing later can be better.
#pragma once

#include "subsetsum/KeepGoing.h"
#include "subsetsum/SuffixSubsetSums.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The greatest common divisor of the sizes (all > 0); every subset sum is a multiple of it.
std::int64_t sizesDivisor(std::span<const std::int64_t> sizes);

// Meet in the middle: the subset sums of sizes[0, tail.first()) against those of the tail.
// `tail` lists the suffixes of `sizes`; limit >= 0. Empty when `keepGoing` said no.
std::optional<std::int64_t> largestSubsetSumByHalves(std::span<const std::int64_t> sizes, const SuffixSubsetSums &tail,
                                                     std::int64_t limit, const KeepGoing &keepGoing);

// The reachable sums as a bitset over [0, limit / divisor]. Empty when that set would take
// more than `maxBytes`, or when `keepGoing` said no.
std::optional<std::int64_t> largestSubsetSumByBitset(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                     std::size_t maxBytes, const KeepGoing &keepGoing);
