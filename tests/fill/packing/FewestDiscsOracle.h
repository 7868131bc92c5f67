// The fewest discs for a few items by trying every order of filling: the plain answer that the
// packing's searches are checked against (the fullest fill of one disc comes from the shared
// subset-sum oracle).
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <vector>

// Over every set of items placed so far: the fewest discs, and with that many the least load on
// the last one. Up to about 20 items.
inline int fewestDiscsByEnumeration(std::span<const std::int64_t> sizes, std::int64_t capacity)
{
    const std::size_t count = sizes.size();
    const std::uint32_t every = (std::uint32_t(1) << count) - 1;
    struct State {
        int discs = std::numeric_limits<int>::max();
        std::int64_t last = 0;
    };
    std::vector<State> best(std::size_t(every) + 1);
    best[0] = {1, 0};
    for (std::uint32_t placed = 0; placed <= every; ++placed) {
        const State from = best[placed];
        if (from.discs == std::numeric_limits<int>::max())
            continue;
        for (std::size_t item = 0; item < count; ++item) {
            if (placed >> item & 1)
                continue;
            State to = from.last + sizes[item] <= capacity ? State{from.discs, from.last + sizes[item]}
                                                           : State{from.discs + 1, sizes[item]};
            State &there = best[placed | std::uint32_t(1) << item];
            if (to.discs < there.discs || (to.discs == there.discs && to.last < there.last))
                there = to;
        }
    }
    return count == 0 ? 0 : best[every].discs;
}

// Sizes in (0, capacity], largest first, in shapes that make packing hard in different ways:
// spread evenly, around a third or a half of the disc, few distinct values, all on a block.
inline std::vector<std::int64_t> randomSizes(std::mt19937_64 &random, std::size_t count, std::int64_t capacity,
                                             int shape)
{
    const auto between = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(std::max<std::int64_t>(1, low), high)(random);
    };
    std::vector<std::int64_t> sizes;
    const std::int64_t block = std::vector<std::int64_t>{1, 7, 64}[std::size_t(shape) % 3];
    for (std::size_t at = 0; at < count; ++at) {
        std::int64_t size = 0;
        switch (shape % 5) {
        case 0:
            size = between(1, capacity);
            break;
        case 1:
            size = between(capacity / 4 + 1, capacity / 2 - 1);
            break;
        case 2:
            size = between(capacity / 3, capacity * 2 / 3);
            break;
        case 3:
            size =
                std::vector<std::int64_t>{capacity / 2 + 1, capacity / 3, capacity / 5 + 1}[std::size_t(random() % 3)];
            break;
        default:
            size = between(1, capacity / 3);
            break;
        }
        size = std::min(capacity / block * block, (size + block - 1) / block * block);
        sizes.push_back(std::max<std::int64_t>(block, size));
    }
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    return sizes;
}
