// What the fullest subset promises whatever its limits, for its own tests and for those of the
// discs filled with it: when the limits leave it no way but to prove the optimum.
#pragma once

#include "subsetsum/FullestSubset.h"

#include <cstdint>
#include <numeric>
#include <span>

// Every size that fits solved at once by meet in the middle, or the exact bitset over the sums
// up to the plain bound within half the memory bound and the word steps.
inline bool limitsProveTheOptimum(std::span<const std::int64_t> sizes, std::int64_t capacity,
                                  const FullestSubsetLimits &limits, std::int64_t plainBound)
{
    std::int64_t divisor = 0;
    std::uint64_t fitting = 0;
    for (const std::int64_t size : sizes)
        if (size > 0 && size <= capacity) {
            divisor = std::gcd(divisor, size);
            ++fitting;
        }
    if (fitting <= std::uint64_t(limits.halvesCore))
        return true;
    const std::uint64_t words = static_cast<std::uint64_t>(plainBound / divisor) / 64 + 1;
    return words * 8 <= limits.maxBytes / 2 && words <= limits.proofWordSteps / fitting;
}
