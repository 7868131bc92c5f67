// The packing's tunables in one table: each with its default and the range within which any
// value still gives correct plans; the tests draw from these ranges.
#pragma once

#include "subsetsum/TunableRange.h"

#include <cstdint>
#include <tuple>

struct PackingTunables {
    // Parameters k of the Fekete-Schepers bound, 1..k: each costs a pass over the distinct sizes.
    std::int64_t schepersParameters = 20;
    // Thresholds tried by the bounds that weigh items by size classes: each costs a pass.
    std::int64_t thresholdsTried = 64;
    // Disc after disc: the largest items that fit, as many per item that fits a disc and at
    // least so many, make the first pool searched for a fill that proves itself; the pool grows
    // by the factor while none is found.
    std::int64_t poolPerItem = 4;
    std::int64_t poolMinimum = 64;
    std::int64_t poolGrowth = 8;
    // Steps per pool item of the look for a fill that proves itself.
    std::int64_t poolPairSteps = 16;
    // The default effort: disc refills of the improvement, sets of items compared by the trades
    // between discs, items looked at by the exact search.
    std::int64_t improvementSteps = std::int64_t(1) << 21;
    std::int64_t exchangeSteps = std::int64_t(1) << 23;
    std::int64_t exactSteps = std::int64_t(1) << 24;
    // Solves of the pattern LP per item that a plan read off its solution may take; 0 reads none.
    std::int64_t diveSolves = 4;
    // The pattern LP's work (pricing steps, simplex iterations times rows and columns), for its
    // bound and again for the plan read off it: as much as the short exact search before it, so
    // that sets whose relaxation is slow to solve (a few large items a disc) cost little more.
    std::int64_t lpWork = std::int64_t(1) << 20;
    // Items waiting to be placed that one disc's refill is offered at most.
    std::int64_t refillOffered = 24;
    std::int64_t seed = 0x5eed;
};

inline constexpr std::tuple packingTunableRanges{
    TunableRange<PackingTunables, std::int64_t>{"schepersParameters", &PackingTunables::schepersParameters, 1, 100},
    TunableRange<PackingTunables, std::int64_t>{"thresholdsTried", &PackingTunables::thresholdsTried, 1, 4096},
    TunableRange<PackingTunables, std::int64_t>{"poolPerItem", &PackingTunables::poolPerItem, 1, 64},
    TunableRange<PackingTunables, std::int64_t>{"poolMinimum", &PackingTunables::poolMinimum, 1, 100000},
    TunableRange<PackingTunables, std::int64_t>{"poolGrowth", &PackingTunables::poolGrowth, 2, 1024},
    TunableRange<PackingTunables, std::int64_t>{"poolPairSteps", &PackingTunables::poolPairSteps, 1, 1024},
    TunableRange<PackingTunables, std::int64_t>{"improvementSteps", &PackingTunables::improvementSteps, 0,
                                                std::int64_t(1) << 40},
    TunableRange<PackingTunables, std::int64_t>{"exchangeSteps", &PackingTunables::exchangeSteps, 0,
                                                std::int64_t(1) << 40},
    TunableRange<PackingTunables, std::int64_t>{"exactSteps", &PackingTunables::exactSteps, 0, std::int64_t(1) << 40},
    TunableRange<PackingTunables, std::int64_t>{"diveSolves", &PackingTunables::diveSolves, 0, 64},
    TunableRange<PackingTunables, std::int64_t>{"lpWork", &PackingTunables::lpWork, 0, std::int64_t(1) << 40},
    TunableRange<PackingTunables, std::int64_t>{"refillOffered", &PackingTunables::refillOffered, 1, 40},
    TunableRange<PackingTunables, std::int64_t>{"seed", &PackingTunables::seed, 0, std::int64_t(1) << 62},
};
