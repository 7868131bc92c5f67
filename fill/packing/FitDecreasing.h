// The classic starts: items largest first, each onto the first disc it fits (first-fit
// decreasing) or onto the disc it leaves least room on (best-fit decreasing).
#pragma once

#include "fill/packing/Packing.h"

#include <cstdint>
#include <span>

// `descending`: sizes in (0, capacity], largest first. Each in O(n log n).
Packing firstFitDecreasing(std::span<const std::int64_t> descending, std::int64_t capacity);
Packing bestFitDecreasing(std::span<const std::int64_t> descending, std::int64_t capacity);
