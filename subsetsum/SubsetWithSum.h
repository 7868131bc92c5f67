// The members of a subset with an exact sum, for sets too large to list every subset sum of:
// halve the sizes, find the sum of each half by exact bitsets, and go on in each half.
#pragma once

#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Ascending indices of a subset of `sizes` (all > 0) that sums to exactly `sum`. Empty when
// no subset does, or when `keepGoing` said no. It holds two exact bitsets of at most
// sum / divisor + 1 bits each at a time (divisor: the sizes' greatest common divisor), which
// the caller keeps within its memory bound, and takes about three times the word steps of
// one bitset over all the sizes.
std::optional<std::vector<int>> subsetWithSum(std::span<const std::int64_t> sizes, std::int64_t sum,
                                              const KeepGoing &keepGoing);
