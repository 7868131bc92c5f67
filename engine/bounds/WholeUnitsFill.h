// The largest fill where most sizes are whole multiples of a unit and the others add up to
// little (disk images in whole GiB beside a few small files). Every fill is W + r, W a sum of
// the whole files (a multiple of the unit) and r a sum of the others, and any such pair within
// the limit is a fill: so the largest fill is the largest W + r within the limit over the sums
// of each group alone. Both groups' sums are small bitsets, W counted in units, r in the rest's
// common divisor up to the rest's total, where a bitset over the whole range would not fit.
#pragma once

#include "engine/bounds/MemoryBudget.h"

#include <cstdint>
#include <optional>
#include <span>

// Empty where no power of two or of ten leaves a rest small enough for both bitsets to be
// quick, small, and far fewer bits than one over the whole range, or where their memory
// is not within the budget or cannot be had. `limit` >= 0.
std::optional<std::int64_t> largestFillByWholeUnits(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                    MemoryBudget &budget);
