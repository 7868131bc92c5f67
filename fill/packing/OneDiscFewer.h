// The exact search: can the items go on so many discs? Bin completion: each disc in turn takes
// the largest item left and one of the sets of other items that complete it without being
// dominated by another set, fullest first; a branch ends where the room wasted so far, or a
// lower bound on the items left, leaves no way to fit into the discs given.
#pragma once

#include "fill/packing/Packing.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <span>

enum class Verdict { fits, cannot, unknown };

struct FewerDiscsAnswer {
    Verdict verdict = Verdict::unknown;
    Packing packing;        // with `fits`: `discs` discs or fewer
    std::int64_t steps = 0; // items looked at
};

// `descending`: sizes in (0, capacity], largest first. Unknown once `maxSteps` steps are spent
// or `keepGoing` says no.
FewerDiscsAnswer packIntoDiscs(std::span<const std::int64_t> descending, std::int64_t capacity, int discs,
                               std::int64_t maxSteps, const KeepGoing &keepGoing);
