// Discs in order of fill within a given count: disc 1 the fullest fill of all items, disc 2 the
// fullest of the rest, and so on, for as long as what is left still fits on the discs left;
// where it does not, the fullest disc left, filled further from the emptiest ones. The free room
// gathers on the last discs, and their number never grows.
#pragma once

#include "fill/packing/FullestFirst.h"
#include "fill/packing/Packing.h"
#include "fill/packing/PackingTunables.h"
#include "subsetsum/FullestSubset.h"

#include <cstdint>
#include <span>
#include <vector>

struct OrderedDisc {
    DiscItems items;             // ascending
    std::int64_t fill = 0;       // the items' sizes
    std::int64_t upperBound = 0; // proven: no fill of the items on this disc and after it is fuller
    std::int64_t plainBound = 0; // the bound known without searching
};

// `sizes` in (0, capacity]; `packing` places every item once. With Proof::poolOnly the fills are
// looked for briefly and proven only where they prove themselves.
std::vector<OrderedDisc> orderByFill(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &packing,
                                     const PackingTunables &tunables, const FullestSubsetLimits &limits,
                                     const SubsetSearchWatch &watch,
                                     FullestFirst::Proof proof = FullestFirst::Proof::overEveryItem);

// The same discs fullest first, their bounds kept true at their new places.
std::vector<OrderedDisc> sortedByFill(std::vector<OrderedDisc> placed);
