// Sorted suffix sizes, each suffix built from the next by one insertion.
#include "engine/bounds/FittingSizes.h"

#include <algorithm>

FittingSizes::FittingSizes(std::span<const std::int64_t> sizes) : count_(static_cast<int>(sizes.size()))
{
    const std::size_t entries = sizes.size() * (sizes.size() + 1) / 2;
    ascending_.resize(entries);
    runningTotals_.resize(entries);
    std::vector<std::int64_t> suffix;
    for (int index = count_ - 1; index >= 0; --index) {
        const std::int64_t size = sizes[std::size_t(index)];
        suffix.insert(std::upper_bound(suffix.begin(), suffix.end(), size), size);
        const std::size_t start = offset(index);
        std::int64_t total = 0;
        for (std::size_t at = 0; at < suffix.size(); ++at) {
            total += suffix[at];
            ascending_[start + at] = suffix[at];
            runningTotals_[start + at] = total;
        }
    }
}

// Suffixes are stored from the shortest (index count_ - 1) to the longest (index 0).
std::size_t FittingSizes::offset(int index) const
{
    const std::size_t shorter = std::size_t(count_ - 1 - index); // suffixes stored before it
    return shorter * (shorter + 1) / 2;
}

std::int64_t FittingSizes::totalAtMost(int index, std::int64_t capacity) const
{
    if (index >= count_)
        return 0;
    const auto begin = ascending_.begin() + static_cast<std::ptrdiff_t>(offset(index));
    const auto end = begin + (count_ - index);
    const auto fitting = std::upper_bound(begin, end, capacity) - begin;
    return fitting == 0 ? 0 : runningTotals_[offset(index) + std::size_t(fitting - 1)];
}

int FittingSizes::mostFitting(int index, std::int64_t capacity) const
{
    // Most often not even the smallest fits: one look settles it.
    if (index >= count_ || capacity < runningTotals_[offset(index)])
        return 0;
    const auto begin = runningTotals_.begin() + static_cast<std::ptrdiff_t>(offset(index));
    return static_cast<int>(std::upper_bound(begin, begin + (count_ - index), capacity) - begin);
}

std::int64_t FittingSizes::largestTotal(int index, int count) const
{
    const int length = count_ - index;
    if (count <= 0 || length <= 0)
        return 0;
    const std::size_t start = offset(index);
    const std::int64_t all = runningTotals_[start + std::size_t(length - 1)];
    return count >= length ? all : all - runningTotals_[start + std::size_t(length - count - 1)];
}

std::int64_t FittingSizes::smallestTotal(int index, int count) const
{
    return runningTotals_[offset(index) + std::size_t(count - 1)];
}

int FittingSizes::fewestAbove(int index, std::int64_t floor) const
{
    // largestTotal grows with the count: the first count past `floor`, by halves.
    int low = 0;
    int high = count_ - index + 1;
    while (high - low > 1) {
        const int middle = low + (high - low) / 2;
        if (largestTotal(index, middle) > floor)
            high = middle;
        else
            low = middle;
    }
    return high;
}
