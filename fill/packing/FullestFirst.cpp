// A fill that reaches the capacity rounded down to the sizes' divisor (or the total left) is
// the fullest whatever the other items are; the pool's search stops there. Short of it, the pool
// grows, and the last pool is every item left, whose search bounds the fill by itself.
#include "fill/packing/FullestFirst.h"

#include "fill/packing/FullestByUnits.h"
#include "fill/packing/QuickFill.h"
#include "subsetsum/ExactSumByPairs.h"
#include "subsetsum/LargestSubsetSum.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::int64_t quickNodes = 1 << 14;              // of the short search of a pool
constexpr std::size_t poolShare = 8;                      // a grown pool holds at most this share of the items left
constexpr std::int64_t unitsTogether = 16;                // items a disc holds at least for a fill by units
constexpr std::int64_t unitLevels = 1024;                 // whole units in the fill's table, at most
constexpr std::int64_t unitCells = std::int64_t(1) << 23; // bits of the fill's table, at most
constexpr std::int64_t unitsRetry = 64;                   // discs between two tries where it proved nothing

} // namespace

FullestFirst::FullestFirst(std::span<const std::int64_t> descending, const PackingTunables &tunables)
    : sizes_(descending), tunables_(tunables), next_(descending.size() + 1), leftCount_(descending.size()),
      random_(static_cast<std::uint64_t>(tunables.seed))
{
    for (std::size_t item = 0; item <= descending.size(); ++item)
        next_[item] = static_cast<std::uint32_t>(item);
    for (const std::int64_t size : descending)
        leftTotal_ += size;
    if (!descending.empty())
        divisor_ = sizesDivisor(descending);
}

std::size_t FullestFirst::nextLeft(std::size_t item)
{
    while (next_[item] != item) {
        next_[item] = next_[next_[item]]; // halves the path
        item = next_[item];
    }
    return item;
}

FullestSubset FullestFirst::fill(std::int64_t capacity, const FullestSubsetLimits &limits,
                                 const SubsetSearchWatch &watch, Proof proof)
{
    const std::int64_t proving = plainBound(capacity);
    // Items above the capacity are never chosen: the pools start after them.
    const auto fitting = static_cast<std::size_t>(
        std::partition_point(sizes_.begin(), sizes_.end(), [capacity](std::int64_t size) { return size > capacity; }) -
        sizes_.begin());
    const std::size_t count = sizes_.size();
    // As many of the largest items as fit together, to size the pool.
    std::size_t together = 0;
    std::int64_t sum = 0;
    for (std::size_t item = nextLeft(fitting); item < count && sizes_[item] <= capacity - sum;
         item = nextLeft(item + 1)) {
        sum += sizes_[item];
        ++together;
    }
    auto poolSize = static_cast<std::size_t>(
        std::max<std::int64_t>(tunables_.poolMinimum, tunables_.poolPerItem * std::int64_t(together + 1)));
    // Pools of the items that fit, in ascending order: each is looked at for a fill that proves
    // itself, and grows while it stays a small share of the items left. Where the last disc found
    // none in a pool (few items a disc, no fill to the byte), one pool only: there the pools
    // would cost more than the search over every item.
    std::vector<int> pool;
    std::vector<std::int64_t> poolSizes;
    // Half of a pool is the largest items, the other half items spread over the sizes below them,
    // which complete a fill to the byte far more often than items of about one size do.
    const auto takePool = [&](std::size_t wanted) {
        pool.clear();
        std::size_t item = nextLeft(fitting);
        for (; item < count && pool.size() < wanted / 2; item = nextLeft(item + 1))
            pool.push_back(static_cast<int>(item));
        const std::size_t spread = wanted - pool.size();
        const std::size_t stride = spread == 0 ? 1 : std::max<std::size_t>(1, (count - std::min(item, count)) / spread);
        for (; item < count && pool.size() < wanted; item = nextLeft(std::min(count, item + stride)))
            pool.push_back(static_cast<int>(item));
        std::reverse(pool.begin(), pool.end());
        poolSizes.clear();
        for (const int member : pool)
            poolSizes.push_back(sizes_[std::size_t(member)]);
        return stride == 1 && item >= count; // every item left that fits
    };
    const auto itemsOf = [&](std::span<const int> members, std::int64_t filled) {
        FullestSubset found;
        for (const int member : members)
            found.members.push_back(pool[std::size_t(member)]);
        std::sort(found.members.begin(), found.members.end());
        found.sum = filled;
        return found;
    };
    const auto proven = [&](std::span<const int> members) {
        pooledLast_ = true;
        FullestSubset found = itemsOf(members, proving);
        found.upperBound = found.plainBound = proving;
        if (watch.improved)
            watch.improved(found.sum);
        return found;
    };
    // Where many items fill a disc, sizes of whole units plus a little can need hundreds of them
    // for a fill to the byte, which prefixes completed by a pair do not reach, or have no such
    // fill at all: before the search over every item, the fill by units, taken where it proves
    // itself.
    const auto byUnits = [&]() -> std::optional<FullestSubset> {
        // Where it proved nothing, it is tried again only now and then.
        if (proving <= 0 || std::int64_t(together) < unitsTogether ||
            (!unitsProved_ && ++unitsSkipped_ % unitsRetry != 0))
            return std::nullopt;
        const auto fill = fullestByUnits(poolSizes, capacity, unitLevels, unitCells);
        unitsProved_ = fill && fill->proven;
        if (!unitsProved_)
            return std::nullopt;
        pooledLast_ = fill->sum == proving;
        FullestSubset found = itemsOf(fill->members, fill->sum);
        found.upperBound = fill->sum;
        found.plainBound = proving;
        if (watch.improved)
            watch.improved(found.sum);
        return found;
    };
    for (;;) {
        const bool whole = takePool(poolSize);
        if (whole && proof == Proof::overEveryItem)
            break;
        const auto members =
            proving > 0 ? subsetWithSumByPairs(poolSizes, proving, std::uint64_t(tunables_.poolPairSteps) * pool.size(),
                                               random_, watch.keepGoing)
                        : std::nullopt;
        if (members)
            return proven(*members);
        if (proof == Proof::poolOnly || !watch.keepGoing()) {
            const QuickFill quick = quickFill(poolSizes, capacity, quickNodes);
            FullestSubset found = itemsOf(quick.members, quick.sum);
            found.upperBound = std::max(found.sum, proving);
            found.plainBound = proving;
            return found;
        }
        poolSize *= static_cast<std::size_t>(tunables_.poolGrowth);
        if (!pooledLast_ || poolSize > leftCount_ / poolShare)
            break;
    }
    // Every item left that fits; the search's bounds hold for all of them.
    takePool(2 * leftCount_);
    if (const auto found = byUnits())
        return *found;
    const FullestSubset searched = fullestSubset(poolSizes, capacity, limits, watch);
    FullestSubset found = itemsOf(searched.members, searched.sum);
    found.upperBound = searched.upperBound;
    found.plainBound = searched.plainBound;
    pooledLast_ = false;
    return found;
}

void FullestFirst::take(std::span<const int> items)
{
    for (const int item : items) {
        next_[std::size_t(item)] = static_cast<std::uint32_t>(item) + 1;
        leftTotal_ -= sizes_[std::size_t(item)];
    }
    leftCount_ -= items.size();
}

std::int64_t FullestFirst::plainBound(std::int64_t capacity) const
{
    return static_cast<std::int64_t>(std::min<WideSum>(leftTotal_, capacity / divisor_ * divisor_));
}

int FullestFirst::firstLeft()
{
    return static_cast<int>(nextLeft(0));
}

std::vector<SizeCount> FullestFirst::leftSizeCounts()
{
    std::vector<SizeCount> counts;
    for (std::size_t item = nextLeft(0); item < sizes_.size(); item = nextLeft(item + 1)) {
        if (!counts.empty() && counts.back().size == sizes_[item])
            ++counts.back().count;
        else
            counts.push_back({sizes_[item], 1});
    }
    return counts;
}

std::vector<int> FullestFirst::left()
{
    std::vector<int> items;
    for (std::size_t item = nextLeft(0); item < sizes_.size(); item = nextLeft(item + 1))
        items.push_back(static_cast<int>(item));
    return items;
}
