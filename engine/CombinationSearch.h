// The exhaustive search for the fill closest to the requested size: the walk over every
// ordering of the catalogue, in lexicographic order, keeping the best fill seen.
#pragma once

#include "engine/FileCatalogue.h"
#include "engine/SearchObserver.h"
#include "engine/SearchSettings.h"

// Runs the search over catalogue entries 0 .. filecount-1 (1 to 254 of them).
void runCombinationSearch(const FileCatalogue &catalogue, const SearchSettings &settings, const SearchControl &control,
                          SearchObserver &observer);
