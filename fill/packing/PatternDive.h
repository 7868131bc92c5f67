// A plan read off the pattern LP: the column of largest value in the relaxation's solution is
// fixed as discs (as many as its value holds, at least one), the relaxation is solved again over
// the items left, and so on until every item is placed. On instances whose relaxation rounds up
// to the fewest discs, the solution points at discs some plan with the fewest holds.
#pragma once

#include "fill/packing/Packing.h"
#include "fill/packing/PatternLpBound.h"
#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <span>

// `descending`: sizes in (0, capacity], largest first; items are their indices. At each step
// the columns of largest value are tried in turn for one that keeps the fixed discs and the
// relaxation's bound on the items left within `target`. Empty when `keepGoing` says no before
// the plan is whole, or once it holds `mostDiscs` discs, or its solves or work are spent.
std::optional<Packing> patternDive(std::span<const std::int64_t> descending, std::int64_t capacity, int target,
                                   int mostDiscs, const PatternLpEffort &effort, const KeepGoing &keepGoing);
