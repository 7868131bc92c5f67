#include "fill/BlockCosts.h"

#include "fill/SizeText.h"

#include <algorithm>

std::int64_t roundedUp(std::int64_t size, std::int64_t block)
{
    const std::int64_t blocks = size / block + (size % block != 0 ? 1 : 0);
    return blocks > largestSize / block ? largestSize + 1 : blocks * block;
}

std::vector<std::int64_t> blockRoundedCosts(const Catalogue &catalogue, std::int64_t block)
{
    std::vector<std::int64_t> costs;
    costs.reserve(catalogue.units.size());
    for (const Unit &unit : catalogue.units) {
        std::int64_t cost = 0;
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file)
            cost = std::min(largestSize + 1, cost + roundedUp(catalogue.files[std::size_t(file)].size, block));
        costs.push_back(cost);
    }
    return costs;
}
