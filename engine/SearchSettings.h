// What a run of the combination search is given: its settings, fixed for the run, and the values
// that message handlers may change while it runs.
#pragma once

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

// Re-read every pass.
struct SearchControl {
    const bool &breakflag;
    const long double &frequency; // 1010 never pumps, 1 pumps every pass
};
