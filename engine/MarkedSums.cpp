// Marked sums and the search among them.
#include "MarkedSums.h"

#include <algorithm>
#include <bit>

namespace {
constexpr std::size_t entriesPerBucket = 4;
// Ranges this short are read entry by entry.
constexpr std::size_t shortRange = 8;

std::size_t bucketCount(std::size_t count) { return count / entriesPerBucket + 1; }
} // namespace

std::size_t MarkedSums::bytesFor(std::size_t count)
{
    return count * sizeof(Entry) + MarkMaxima::bytesFor(count) + (bucketCount(count) + 1) * sizeof(std::uint32_t);
}

MarkedSums::MarkedSums(std::vector<Entry> entries) : entries_(std::move(entries))
{
    maxima_.reset(entries_.size());
    for (std::size_t at = 0; at < entries_.size(); ++at)
        maxima_.raise(at, markOf(entries_[at]));
    const auto largestSum = entries_.empty() ? std::uint64_t(0) : static_cast<std::uint64_t>(largest());
    const std::size_t buckets = bucketCount(entries_.size());
    while ((largestSum >> bucketShift_) + 1 > buckets)
        ++bucketShift_;
    bucketStarts_.assign((largestSum >> bucketShift_) + 2, 0);
    std::size_t at = 0;
    for (std::size_t bucket = 0; bucket < bucketStarts_.size(); ++bucket) {
        while (at < entries_.size() && static_cast<std::uint64_t>(sumOf(entries_[at])) >> bucketShift_ < bucket)
            ++at;
        bucketStarts_[bucket] = static_cast<std::uint32_t>(at);
    }
}

std::size_t MarkedSums::firstFrom(std::int64_t sum) const
{
    const std::uint64_t bucket = static_cast<std::uint64_t>(sum) >> bucketShift_;
    if (bucket + 1 >= bucketStarts_.size())
        return entries_.size(); // beyond the largest sum
    const auto begin = entries_.begin() + bucketStarts_[bucket];
    const auto end = entries_.begin() + bucketStarts_[bucket + 1];
    return static_cast<std::size_t>(std::lower_bound(begin, end, entry(sum, 0)) - entries_.begin());
}

bool MarkedSums::anyBetween(int index, std::int64_t floor, std::int64_t ceiling) const
{
    if (entries_.empty())
        return false;
    const std::int64_t lowest = std::max<std::int64_t>(floor + 1, 0);
    const std::int64_t highest = std::min(ceiling, largest());
    if (highest < lowest)
        return false;
    const auto need = static_cast<std::uint8_t>(index + 1);
    std::size_t at = firstFrom(lowest);
    for (const std::size_t stop = std::min(entries_.size(), at + shortRange); at < stop; ++at) {
        if (sumOf(entries_[at]) > highest)
            return false;
        if (markOf(entries_[at]) >= need)
            return true;
    }
    return maxima_.anyAtLeast(at, firstFrom(highest + 1), need,
                              [this](std::size_t position) { return markOf(entries_[position]); });
}
