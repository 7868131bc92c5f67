// Where no three items fit on a disc together, each disc holds one item or two, and the fewest
// discs are found directly: the largest item left goes with the smallest left if the two fit,
// else alone. Exact, in one pass over the items.
#pragma once

#include "fill/packing/Packing.h"

#include <cstdint>
#include <optional>
#include <span>

// `descending`: sizes in (0, capacity], largest first. Empty when three items fit together.
std::optional<Packing> pairedDiscs(std::span<const std::int64_t> descending, std::int64_t capacity);
