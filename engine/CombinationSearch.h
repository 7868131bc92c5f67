// The exhaustive search for the fill closest to the requested size: the walk over every
// ordering of the catalogue, in lexicographic order, keeping the best fill seen.
#pragma once

#include "FileCatalogue.h"
#include "SearchObserver.h"

#include <cstdint>
#include <string>

enum class SearchWalk {
    literal, // evaluates every ordering one by one: the reference
    reduced, // skips blocks of orderings that cannot change what is shown; same output
};

struct SearchSettings {
    long double maxsize = 0;
    bool fastmode = false;
    std::string precisionItem = "9"; // the precision list's selected text, "10" to "0"
    long double stepsize = 0;        // orderings per progress step, see stepsizeFor
    SearchWalk walk = SearchWalk::reduced;
};

// Values that message handlers may change while the search runs; re-read every pass.
struct SearchControl {
    const bool &breakflag;
    const long double &frequency; // 1010 never pumps, 1 pumps every pass
};

// Runs the search over catalogue entries 0 .. filecount-1 (1 to 254 of them).
void runCombinationSearch(const FileCatalogue &catalogue, const SearchSettings &settings,
                          const SearchControl &control, SearchObserver &observer);

// "Current Result: 595 bytes (2 files). 99.17% of maximum reached", or with
// "Finished. Result: " for the final report.
std::string resultStatusText(bool finalReport, long double bestsize, std::size_t fileCount,
                             long double maxsize);
