// The fullest subset of any number of sizes within a capacity, with the proof of how good it
// is: a fast start, a fill to the plain bound looked for directly, a search over the subsets of
// the few sizes that fit together, exact solutions of small cores of sizes around the fill, and
// where none of that reaches the plain bound, a bitset over the sums to prove the optimum or
// bound it.
#pragma once

#include "subsetsum/KeepGoing.h"
#include "subsetsum/TunableRange.h"

#include <cstdint>
#include <functional>
#include <span>
#include <tuple>
#include <vector>

struct FullestSubsetLimits {
    // The memory bound of everything that grows with the capacity: the proof's bitsets (two
    // at once at most, each within half of it) and the bitset cores' byte per sum. Nothing
    // else does; meet in the middle takes 2^(halvesCore / 2 + 4) bytes a half.
    std::size_t maxBytes = std::size_t(64) << 20;
    // Sizes solved at once by meet in the middle: 2^(n/2 + 1) sums a half.
    int halvesCore = 32;
    // Sizes, and sums in units of the divisor, of a core solved by a bitset with a byte per sum.
    int bitsetCore = 254;
    std::uint64_t bitsetCoreSums = std::uint64_t(1) << 19;
    // Cores in a row that find nothing better before the search turns to proving; fewer
    // when the proof will be exact anyway, and cores only save its time.
    int quietRounds = 12;
    int quietRoundsBeforeExactProof = 2;
    // Word steps the proving bitset may take; beyond them it coarsens its buckets.
    std::uint64_t proofWordSteps = std::uint64_t(1) << 27;
    // An exact proof this cheap comes before any core: few sizes a fill, or few sums.
    std::uint64_t eagerProofWordSteps = std::uint64_t(1) << 23;
    // Steps of the prefixes completed by a pair that look for a fill to the plain bound first
    // (one per size looked at); they are skipped where the exact proof costs less.
    std::uint64_t pairSteps = std::uint64_t(1) << 18;
    // Steps the search by parts may take; it runs only where it costs less than the exact proof.
    std::uint64_t partsSteps = std::uint64_t(1) << 27;
    // When at most this many sizes fit at once, their subsets are searched without a bitset first.
    int plainSearchMembers = 4;
};

// Within these the fill stays honest (every bound it claims holds) and every optimum it claims is
// one; meet in the middle beyond 40 sizes would take gigabytes, and a bitset core more than 254.
inline constexpr std::tuple fullestSubsetLimitRanges{
    TunableRange<FullestSubsetLimits, std::size_t>{"maxBytes", &FullestSubsetLimits::maxBytes, 0, std::size_t(1) << 30},
    TunableRange<FullestSubsetLimits, int>{"halvesCore", &FullestSubsetLimits::halvesCore, 0, 40},
    TunableRange<FullestSubsetLimits, int>{"bitsetCore", &FullestSubsetLimits::bitsetCore, 0, 254},
    TunableRange<FullestSubsetLimits, std::uint64_t>{"bitsetCoreSums", &FullestSubsetLimits::bitsetCoreSums, 0,
                                                     std::uint64_t(1) << 30},
    TunableRange<FullestSubsetLimits, int>{"quietRounds", &FullestSubsetLimits::quietRounds, 0, 100},
    TunableRange<FullestSubsetLimits, int>{"quietRoundsBeforeExactProof",
                                           &FullestSubsetLimits::quietRoundsBeforeExactProof, 0, 100},
    TunableRange<FullestSubsetLimits, std::uint64_t>{"proofWordSteps", &FullestSubsetLimits::proofWordSteps, 0,
                                                     std::uint64_t(1) << 40},
    TunableRange<FullestSubsetLimits, std::uint64_t>{"eagerProofWordSteps", &FullestSubsetLimits::eagerProofWordSteps,
                                                     0, std::uint64_t(1) << 40},
    TunableRange<FullestSubsetLimits, std::uint64_t>{"pairSteps", &FullestSubsetLimits::pairSteps, 0,
                                                     std::uint64_t(1) << 40},
    TunableRange<FullestSubsetLimits, std::uint64_t>{"partsSteps", &FullestSubsetLimits::partsSteps, 0,
                                                     std::uint64_t(1) << 40},
    TunableRange<FullestSubsetLimits, int>{"plainSearchMembers", &FullestSubsetLimits::plainSearchMembers, 0, 64},
};

struct SubsetSearchWatch {
    KeepGoing keepGoing;                            // false ends the search with what it has
    std::function<void(std::int64_t sum)> improved; // a fuller subset was found
};

struct FullestSubset {
    std::vector<int> members; // ascending indices into the sizes
    std::int64_t sum = 0;
    // No subset within the capacity sums to more: proven. Equal to `sum` when it is optimal.
    std::int64_t upperBound = 0;
    // What is known without searching: the capacity rounded down to a multiple of the
    // sizes' common divisor, or their total when that is less. An upper bound no better
    // than this one says nothing.
    std::int64_t plainBound = 0;

    bool optimal() const { return sum == upperBound; }
};

// `sizes` >= 0 (sizes of 0 and those above the capacity are never chosen); 0 <= capacity
// <= 2^61. Sizes in ascending order are searched as they come, without sorting them first.
FullestSubset fullestSubset(std::span<const std::int64_t> sizes, std::int64_t capacity,
                            const FullestSubsetLimits &limits, const SubsetSearchWatch &watch);
