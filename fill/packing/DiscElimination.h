// Fewer discs by local search. The emptiest disc is taken apart and its items wait; disc after
// disc is then filled again with the fullest subset of its own items and some waiting ones, so
// that the waiting items grow fewer and smaller until they fit the room that is left, and the
// plan holds one disc fewer. Then the next emptiest disc, until the lower bound or the effort.
#pragma once

#include "fill/packing/Packing.h"
#include "fill/packing/PackingTunables.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <span>

struct EliminationEffort {
    std::int64_t steps = 0; // disc refills, each one subset search
};

// `sizes` in (0, capacity]; `start` places every item. The plan with the fewest discs found, at
// least `lowerBound` of them; `effort` counts the steps taken against tunables.improvementSteps.
Packing eliminateDiscs(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &start, int lowerBound,
                       const PackingTunables &tunables, EliminationEffort &effort, const KeepGoing &keepGoing);
