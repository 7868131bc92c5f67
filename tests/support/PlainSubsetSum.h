// The checker of every fill that claims to be optimal: the largest subset sum within a limit by
// the plain bitset program, one bit per sum from 0 to the limit, each size adding a shifted copy
// of the whole set. Plain on purpose: no common divisor, no early end, nothing shared with the
// solvers it checks. Memory and time follow the limit: tests give it sums in units they know.
#pragma once

#include <cstdint>
#include <span>

// `sizes` >= 0, `limit` >= 0.
std::int64_t plainLargestSubsetSum(std::span<const std::int64_t> sizes, std::int64_t limit);
