// A fill that reaches the capacity rounded down to the sizes' divisor (or the total left) is
// the fullest whatever the other items are; the pool's search stops there. Short of it, the pool
// grows, and the last pool is every item left, whose search bounds the fill by itself.
#include "fill/packing/FullestFirst.h"

#include "fill/packing/QuickFill.h"
#include "subsetsum/ExactSumByPairs.h"
#include "subsetsum/LargestSubsetSum.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::int64_t quickNodes = 1 << 14; // of the short search of a pool

} // namespace

FullestFirst::FullestFirst(std::span<const std::int64_t> descending, const PackingTunables &tunables)
    : sizes_(descending), tunables_(tunables), taken_(descending.size(), 0), leftCount_(descending.size()),
      random_(static_cast<std::uint64_t>(tunables.seed))
{
    alive_.resize(descending.size());
    for (std::size_t item = 0; item < descending.size(); ++item) {
        alive_[item] = static_cast<int>(item);
        leftTotal_ += descending[item];
    }
    if (!descending.empty())
        divisor_ = sizesDivisor(descending);
}

FullestSubset FullestFirst::fill(std::int64_t capacity, const FullestSubsetLimits &limits,
                                 const SubsetSearchWatch &watch, Proof proof)
{
    if (takenInAlive_ * 2 > alive_.size()) {
        std::erase_if(alive_, [this](int item) { return taken_[std::size_t(item)] != 0; });
        takenInAlive_ = 0;
        alivePrefixTaken_ = 0;
    }
    const std::int64_t proving = plainBound(capacity);
    // Items above the capacity are never chosen: the pools start after them.
    const auto fitting = static_cast<std::size_t>(
        std::partition_point(alive_.begin(), alive_.end(),
                             [this, capacity](int item) { return sizes_[std::size_t(item)] > capacity; }) -
        alive_.begin());
    // As many of the largest items as fit together, to size the pool.
    std::size_t together = 0;
    std::int64_t sum = 0;
    for (std::size_t at = fitting; at < alive_.size(); ++at) {
        const int item = alive_[at];
        if (taken_[std::size_t(item)])
            continue;
        if (sizes_[std::size_t(item)] > capacity - sum)
            break;
        sum += sizes_[std::size_t(item)];
        ++together;
    }
    const auto poolSize = static_cast<std::size_t>(
        std::max<std::int64_t>(tunables_.poolMinimum, tunables_.poolPerItem * std::int64_t(together + 1)));
    std::vector<int> pool;
    std::size_t scanned = fitting; // alive_ before it is in the pool, taken or too large
    while (scanned < alive_.size() && pool.size() < poolSize) {
        if (!taken_[std::size_t(alive_[scanned])])
            pool.push_back(alive_[scanned]);
        ++scanned;
    }
    const bool whole = pool.size() < poolSize; // every item left that fits
    std::vector<std::int64_t> poolSizes;
    const auto sizesOf = [&] {
        poolSizes.clear();
        for (const int item : pool)
            poolSizes.push_back(sizes_[std::size_t(item)]);
    };
    const auto itemsOf = [&](std::span<const int> members, std::int64_t filled) {
        FullestSubset found;
        for (const int member : members)
            found.members.push_back(pool[std::size_t(member)]);
        std::sort(found.members.begin(), found.members.end());
        found.sum = filled;
        return found;
    };
    if (!whole || proof == Proof::poolOnly) {
        // A fill that proves itself, looked for directly among the pool in ascending order.
        std::reverse(pool.begin(), pool.end());
        sizesOf();
        const auto members =
            proving > 0 ? subsetWithSumByPairs(poolSizes, proving, std::uint64_t(tunables_.poolPairSteps) * pool.size(),
                                               random_, watch.keepGoing)
                        : std::nullopt;
        if (members) {
            FullestSubset found = itemsOf(*members, proving);
            found.upperBound = found.plainBound = proving;
            if (watch.improved)
                watch.improved(found.sum);
            return found;
        }
        if (proof == Proof::poolOnly || !watch.keepGoing()) {
            const QuickFill quick = quickFill(poolSizes, capacity, quickNodes);
            FullestSubset found = itemsOf(quick.members, quick.sum);
            found.upperBound = std::max(found.sum, proving);
            found.plainBound = proving;
            return found;
        }
        for (; scanned < alive_.size(); ++scanned)
            if (!taken_[std::size_t(alive_[scanned])])
                pool.push_back(alive_[scanned]);
    }
    // Every item left that fits, in ascending order; the search's bounds hold for all of them.
    std::sort(pool.begin(), pool.end(), std::greater<>());
    sizesOf();
    const FullestSubset searched = fullestSubset(poolSizes, capacity, limits, watch);
    FullestSubset found = itemsOf(searched.members, searched.sum);
    found.upperBound = searched.upperBound;
    found.plainBound = searched.plainBound;
    return found;
}

void FullestFirst::take(std::span<const int> items)
{
    for (const int item : items) {
        taken_[std::size_t(item)] = 1;
        leftTotal_ -= sizes_[std::size_t(item)];
    }
    leftCount_ -= items.size();
    takenInAlive_ += items.size();
}

std::int64_t FullestFirst::plainBound(std::int64_t capacity) const
{
    return static_cast<std::int64_t>(std::min<WideSum>(leftTotal_, capacity / divisor_ * divisor_));
}

int FullestFirst::firstLeft()
{
    while (taken_[std::size_t(alive_[alivePrefixTaken_])])
        ++alivePrefixTaken_;
    return alive_[alivePrefixTaken_];
}

std::vector<int> FullestFirst::left() const
{
    std::vector<int> items;
    for (const int item : alive_)
        if (!taken_[std::size_t(item)])
            items.push_back(item);
    return items;
}
