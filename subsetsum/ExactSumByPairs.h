// A subset with an exact sum among many sizes, found rather than proven: a random prefix
// leaves a room that pairs of the sizes often make, and two pointers over every size left look
// for such a pair. Thousands of sizes make millions of pairs, so a few prefixes usually do.
#pragma once

#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

// Ascending indices into `ascending` (sizes > 0 in ascending order) of a subset that sums to
// exactly `target` (> 0), looked for in about `maxSteps` steps (a prefix takes one per size it
// looks at). Empty when none was found, or when `keepGoing` said no.
std::optional<std::vector<int>> subsetWithSumByPairs(std::span<const std::int64_t> ascending, std::int64_t target,
                                                     std::uint64_t maxSteps, std::mt19937_64 &random,
                                                     const KeepGoing &keepGoing);
