// A plain transcription of the combination search, pass by pass in Extended arithmetic:
// the independent reference that the engine's walks are compared with, and the baseline
// that the benchmark measures them against.
#pragma once

#include "engine/CombinationSearch.h"

void runStraightforwardSearch(const FileCatalogue &catalogue, const SearchSettings &settings,
                              const SearchControl &control, SearchObserver &observer);

// The engine's search and this transcription share one signature.
using SearchFunction = decltype(&runCombinationSearch);
