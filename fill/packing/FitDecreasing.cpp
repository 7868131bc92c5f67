// First fit finds the first disc with room in a tree of the discs' largest rooms; best fit
// keeps the discs ordered by room.
#include "fill/packing/FitDecreasing.h"

#include <algorithm>
#include <set>
#include <utility>

Packing firstFit(std::span<const std::int64_t> sizes, std::int64_t capacity)
{
    Packing packing;
    // Node i holds the largest room below it; discs not yet opened have the whole capacity. The
    // tree has room for the discs opened and doubles when they fill it: a million items on a
    // few thousand discs need no tree of a million leaves.
    std::size_t leaves = 64;
    std::vector<std::int64_t> room(2 * leaves, capacity);
    for (std::size_t item = 0; item < sizes.size(); ++item) {
        const std::int64_t size = sizes[item];
        if (room[1] < size) {
            std::vector<std::int64_t> grown(4 * leaves, capacity);
            std::copy(room.begin() + std::ptrdiff_t(leaves), room.end(), grown.begin() + std::ptrdiff_t(2 * leaves));
            leaves *= 2;
            for (std::size_t node = leaves - 1; node >= 1; --node)
                grown[node] = std::max(grown[2 * node], grown[2 * node + 1]);
            room = std::move(grown);
        }
        std::size_t node = 1;
        while (node < leaves)
            node = room[2 * node] >= size ? 2 * node : 2 * node + 1;
        const std::size_t disc = node - leaves;
        if (disc == packing.discs.size())
            packing.discs.emplace_back();
        packing.discs[disc].push_back(static_cast<int>(item));
        room[node] -= size;
        for (node /= 2; node >= 1; node /= 2)
            room[node] = std::max(room[2 * node], room[2 * node + 1]);
    }
    return packing;
}

Packing firstFitDecreasing(std::span<const std::int64_t> descending, std::int64_t capacity)
{
    return firstFit(descending, capacity);
}

Packing bestFitDecreasing(std::span<const std::int64_t> descending, std::int64_t capacity)
{
    Packing packing;
    std::set<std::pair<std::int64_t, int>> rooms; // (room, disc)
    for (std::size_t item = 0; item < descending.size(); ++item) {
        const std::int64_t size = descending[item];
        auto tightest = rooms.lower_bound({size, -1});
        int disc = 0;
        std::int64_t room = capacity;
        if (tightest == rooms.end()) {
            disc = packing.discCount();
            packing.discs.emplace_back();
        } else {
            disc = tightest->second;
            room = tightest->first;
            rooms.erase(tightest);
        }
        packing.discs[std::size_t(disc)].push_back(static_cast<int>(item));
        rooms.insert({room - size, disc});
    }
    return packing;
}
