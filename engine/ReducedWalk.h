// The walk over every ordering with the same outcome as the one-by-one walk, passing whole
// blocks of orderings that cannot change what is shown.
#pragma once

#include "SearchRun.h"

// Walks until the run's stop rules end it, or until nothing can change any more, and finishes
// the run. The caller has started the run.
void runReducedWalk(SearchRun &run);
