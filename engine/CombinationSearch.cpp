// Entry point of the combination search: one run, walked literally or reduced.
#include "engine/CombinationSearch.h"

#include "engine/LiteralWalk.h"
#include "engine/ReducedWalk.h"
#include "engine/SearchRun.h"

#include <stdexcept>

void runCombinationSearch(const FileCatalogue &catalogue, const SearchSettings &settings, const SearchControl &control,
                          SearchObserver &observer)
{
    if (catalogue.filecount < 1 || catalogue.filecount >= catalogueStoreLimit)
        throw std::invalid_argument("the search needs 1 to 254 files");
    SearchRun run(catalogue, settings, control, observer);
    run.start();
    if (settings.walk == SearchWalk::literal)
        runLiteralWalk(run);
    else
        runReducedWalk(run);
}
