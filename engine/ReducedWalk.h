// The walk over every ordering with the same outcome as the one-by-one walk, passing whole
// blocks of orderings that cannot change what is shown.
#pragma once

#include "engine/SearchRun.h"
#include "engine/bounds/WalkBounds.h"
#include "subsetsum/TunableRange.h"

#include <tuple>

// How the walk paces itself. The outcome never depends on it; tests use it to send small
// catalogues down every path.
struct ReducedWalkTuning {
    // Prefixes and children looked at between two polls of the clock, the stop flag and the
    // progress display.
    int checksBetweenPolls = 256;
    WalkBoundsTuning bounds; // its ranges stand beside it
};

inline constexpr std::tuple reducedWalkTuningRanges{
    TunableRange<ReducedWalkTuning, int>{"checksBetweenPolls", &ReducedWalkTuning::checksBetweenPolls, 1, 4096},
};

// Walks until the run's stop rules end it, or until nothing can change any more, and finishes
// the run. The caller has started the run.
void runReducedWalk(SearchRun &run, const ReducedWalkTuning &tuning = {});
