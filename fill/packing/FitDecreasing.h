// The classic starts: items largest first, each onto the first disc it fits (first-fit
// decreasing) or onto the disc it leaves least room on (best-fit decreasing); and first fit in
// any order.
#pragma once

#include "fill/packing/Packing.h"

#include <cstdint>
#include <span>

// `sizes` in (0, capacity], each onto the first disc it fits in the order given. O(n log n).
Packing firstFit(std::span<const std::int64_t> sizes, std::int64_t capacity);
// `descending`: sizes in (0, capacity], largest first. Each in O(n log n).
Packing firstFitDecreasing(std::span<const std::int64_t> descending, std::int64_t capacity);
Packing bestFitDecreasing(std::span<const std::int64_t> descending, std::int64_t capacity);
