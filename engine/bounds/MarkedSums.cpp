// Marked sums and the search among them.
#include "engine/bounds/MarkedSums.h"

#include <algorithm>
#include <bit>

namespace {
constexpr std::size_t entriesPerBucket = 4;
// Ranges this short are read entry by entry.
constexpr std::size_t shortRange = 8;

std::size_t bucketCount(std::size_t count)
{
    return count / entriesPerBucket + 1;
}
} // namespace

std::size_t MarkedSums::bytesFor(std::size_t count)
{
    return count * sizeof(Entry) + LastIndexMarks::bytesFor(count) + (bucketCount(count) + 1) * sizeof(std::uint32_t);
}

std::optional<MarkedSums> MarkedSums::build(std::vector<Entry> entries, const KeepGoing &keepGoing)
{
    MarkedSums sums(std::move(entries));
    const std::vector<Entry> &listed = sums.entries_;
    KeepGoingEvery asking(keepGoing);
    if (!sums.marks_.reset(listed.size(), keepGoing))
        return std::nullopt;
    for (std::size_t at = 0; at < listed.size(); ++at) {
        sums.marks_.raise(at, markOf(listed[at]));
        if (!asking())
            return std::nullopt;
    }
    const auto largestSum = listed.empty() ? std::uint64_t(0) : static_cast<std::uint64_t>(sums.largest());
    const std::size_t buckets = bucketCount(listed.size());
    while ((largestSum >> sums.bucketShift_) + 1 > buckets)
        ++sums.bucketShift_;
    if (!resizeZeroed(sums.bucketStarts_, static_cast<std::size_t>(largestSum >> sums.bucketShift_) + 2, keepGoing))
        return std::nullopt;
    std::size_t at = 0;
    for (std::size_t bucket = 0; bucket < sums.bucketStarts_.size(); ++bucket) {
        while (at < listed.size() && static_cast<std::uint64_t>(sumOf(listed[at])) >> sums.bucketShift_ < bucket)
            ++at;
        sums.bucketStarts_[bucket] = static_cast<std::uint32_t>(at);
        if (!asking())
            return std::nullopt;
    }
    return sums;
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
    return marks_.anyAtLeast(at, firstFrom(highest + 1), need);
}
