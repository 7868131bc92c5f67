// Fewer discs by exchanging items between discs (after Alvim, Ribeiro, Glover and Aloise's load
// balancing with tabu search). The emptiest disc's items go where they overfill the others
// least; then, while a disc is overfull, up to two of its items trade places with up to two of
// another disc's (or with none), the trade that takes most overfill away, or adds least where
// none takes any away. Items just moved stay where they are for a few trades. Once nothing is
// overfull the plan holds one disc fewer, and the next emptiest disc goes.
#pragma once

#include "fill/packing/Packing.h"
#include "fill/packing/PackingTunables.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <span>

struct ExchangeEffort {
    std::int64_t steps = 0; // sets of items compared
};

// `sizes` in (0, capacity]; `start` places every item. The plan with the fewest discs found, at
// least `lowerBound` of them; `effort` counts the steps taken against tunables.exchangeSteps.
Packing exchangeIntoFewerDiscs(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &start,
                               int lowerBound, const PackingTunables &tunables, ExchangeEffort &effort,
                               const KeepGoing &keepGoing);
