// Building catalogues, running a search and drawing the reduced walk's tunings for the search
// tests.
#pragma once

#include "engine/CombinationSearch.h"
#include "engine/Factorial.h"
#include "engine/ReducedWalk.h"
#include "tests/engine/RecordingObserver.h"
#include "tests/engine/StraightforwardSearch.h"
#include "tests/support/DrawnTuning.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

inline std::unique_ptr<FileCatalogue> catalogueOf(const std::vector<std::int64_t> &sizes)
{
    auto catalogue = std::make_unique<FileCatalogue>();
    for (const std::int64_t size : sizes) {
        catalogue->filesizes[catalogue->filecount++] = size;
        catalogue->totalsize += static_cast<long double>(size);
    }
    return catalogue;
}

struct SearchCase {
    std::vector<std::int64_t> sizes;
    long double maxsize = 0;
    bool fastmode = false;
    std::string precisionItem = "9";
    long double frequency = 20000000000.0L; // normal
};

// The settings the window would hand the search for `searchCase`, with the stepsize the run
// controller computes.
inline SearchSettings settingsFor(const SearchCase &searchCase, const FileCatalogue &catalogue)
{
    SearchSettings settings;
    settings.maxsize = searchCase.maxsize;
    settings.fastmode = searchCase.fastmode;
    settings.precisionItem = searchCase.precisionItem;
    settings.stepsize = stepsizeFor(catalogue.filecount);
    return settings;
}

// Runs `search` (the literal walk where the choice is the engine's) with those settings.
inline RecordingObserver runSearch(SearchFunction search, const SearchCase &searchCase, RecordingObserver observer = {})
{
    const auto catalogue = catalogueOf(searchCase.sizes);
    SearchSettings settings = settingsFor(searchCase, *catalogue);
    // Pumps and steps come one by one only in the literal walk; the reduced walk is held
    // against it in ReducedWalkDifferentialTest.
    settings.walk = SearchWalk::literal;
    bool breakflag = false;
    long double frequency = searchCase.frequency;
    search(*catalogue, settings, SearchControl{breakflag, frequency}, observer);
    return observer;
}

// A tuning of the reduced walk drawn from the ranges beside its tunables and its bounds'.
inline ReducedWalkTuning drawnWalkTuning(std::mt19937_64 &random)
{
    ReducedWalkTuning tuning = drawnTuning(random, reducedWalkTuningRanges);
    tuning.bounds = drawnTuning(random, walkBoundsTuningRanges, std::uint64_t(1) << 26); // up to 64 MB
    return tuning;
}

inline std::string describeWalkTuning(const ReducedWalkTuning &tuning)
{
    return describeTuning(tuning, reducedWalkTuningRanges) + describeTuning(tuning.bounds, walkBoundsTuningRanges);
}
