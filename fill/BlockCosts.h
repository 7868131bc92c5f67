// What units take on a disc without an image: their files in whole blocks.
#pragma once

#include "fill/Catalogue.h"

#include <cstdint>
#include <vector>

// `size` rounded up to whole blocks, or a value above every capacity when that overflows.
std::int64_t roundedUp(std::int64_t size, std::int64_t block);
// Each unit's files rounded up to whole blocks: what it takes on a disc without an image.
std::vector<std::int64_t> blockRoundedCosts(const Catalogue &catalogue, std::int64_t block);
