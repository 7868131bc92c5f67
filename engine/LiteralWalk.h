// The reference walk: every ordering of the catalogue, one by one, in lexicographic order.
#pragma once

#include "engine/SearchRun.h"

// Walks from the catalogue order to its reverse, or until the run's stop rules end it, and
// finishes the run. The caller has started the run.
void runLiteralWalk(SearchRun &run);
