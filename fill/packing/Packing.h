// Items of given sizes placed on discs of one capacity: each disc a list of item indices. The
// packing room numbers items by size, largest first; its callers map them back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

using DiscItems = std::vector<int>;

// Sums of many sizes of up to 2^61 bytes pass 64 bits.
__extension__ typedef __int128 WideSum;

// Items of one size: the bounds on the disc count look at sizes, not at items.
struct SizeCount {
    std::int64_t size;
    std::int64_t count;
};

struct Packing {
    std::vector<DiscItems> discs;

    int discCount() const { return static_cast<int>(discs.size()); }
};

inline std::int64_t loadOf(const DiscItems &disc, std::span<const std::int64_t> sizes)
{
    std::int64_t load = 0;
    for (const int item : disc)
        load += sizes[std::size_t(item)];
    return load;
}
