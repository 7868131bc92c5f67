// The reduced walk's bounds: what they answer about the files after a prefix.
#include "engine/bounds/WalkBounds.h"

#include "engine/bounds/SizeClassCounts.h"
#include "engine/bounds/WholeUnitsFill.h"
#include "subsetsum/LargestSubsetSum.h"

#include <algorithm>
#include <limits>
#include <numeric>

WalkBounds::WalkBounds(std::span<const Sum> sizes, Sum limit, long double maxsize, const WalkBoundsTuning &tuning)
    : sizes_(sizes), limit_(limit), tuning_(tuning), count_(static_cast<int>(sizes.size())),
      budget_(tuning.memoryBytes ? MemoryBudget(*tuning.memoryBytes) : MemoryBudget::forRequestedSize(maxsize)),
      fitting_(sizes), steps_(sizes, limit), roundSizes_(sizes, limit),
      unbeatable_(std::min({largestByRemainders(), roundSizes_.largestAtMost(limit), largestByClassesAndUnits()})),
      units_(sizes, limit, fitting_.mostFitting(0, limit)), reachLimit_(units_.toUnits(limit)),
      reachSizes_(reachSizes())
{
    distinctFrom_.assign(sizes.size() + 1, 0);
    for (std::size_t index = sizes.size(); index-- > 0;) {
        const bool again =
            std::find(sizes.begin() + std::ptrdiff_t(index) + 1, sizes.end(), sizes[index]) != sizes.end();
        distinctFrom_[index] = distinctFrom_[index + 1] + (again ? 0 : 1);
    }
    if (tuning_.suffixReach)
        reach_.emplace(reachSizes_, reachLimit_, sizesDivisor(reachSizes_), budget_, tuning_.reachForm);
}

// The sizes in units; a size that never fits becomes the first multiple of their divisor past
// the limit.
std::vector<WalkBounds::Sum> WalkBounds::reachSizes() const
{
    if (limit_ < 0)
        return {sizes_.begin(), sizes_.end()}; // nothing fits: no reach
    std::vector<Sum> inUnits;
    Sum divisor = 0;
    for (const Sum size : sizes_) {
        inUnits.push_back(size <= limit_ ? units_.toUnits(size) : 0);
        divisor = std::gcd(divisor, inUnits.back());
    }
    divisor = std::max<Sum>(divisor, 1);
    for (Sum &size : inUnits)
        if (size == 0)
            size = (reachLimit_ / divisor + 1) * divisor;
    return inUnits;
}

// No fill exceeds the bound from two classes of sizes, nor the largest fill of whole units and
// a small rest, where one is found.
WalkBounds::Sum WalkBounds::largestByClassesAndUnits()
{
    if (limit_ < 0)
        return std::numeric_limits<Sum>::max(); // nothing fits: the other bounds say so
    return std::min(largestFillBySizeClasses(sizes_, limit_),
                    largestFillByWholeUnits(sizes_, limit_, budget_).value_or(limit_));
}

// A fill of k files lies between the k smallest and the k largest sizes, within the limit, and
// leaves the remainder of k files.
WalkBounds::Sum WalkBounds::largestByRemainders() const
{
    Sum largest = 0;
    if (count_ == 0 || limit_ < 0)
        return largest;
    const int most = fitting_.mostFitting(0, limit_);
    for (int count = 1; count <= most; ++count) {
        const Sum below = steps_.largestAtMost(0, count, std::min(limit_, fitting_.largestTotal(0, count)));
        if (below >= fitting_.smallestTotal(0, count))
            largest = std::max(largest, below);
    }
    return largest;
}

WalkBounds::Answer WalkBounds::anyAddition(int index, Sum sum, Sum best) const
{
    if (index >= count_ || limit_ < 0)
        return {};
    const Sum floor = best - sum;
    const Sum ceiling = limit_ - sum;
    // At most `most` more files fit, so they add no more than the `most` largest do.
    const int most = fitting_.mostFitting(index, ceiling);
    if (most == 0 || fitting_.largestTotal(index, most) <= floor || fitting_.totalAtMost(index, ceiling) <= floor)
        return {};
    // A range narrower than the sizes' step holds the remainders of few counts of files.
    if (ceiling - floor < steps_.step(index) || steps_.step(index) == 0) {
        if (!steps_.anyCountBetween(index, fitting_.fewestAbove(index, floor), most, floor, ceiling))
            return {};
    }
    // The small sets are exact where they apply; what only the reach rules out counts for it.
    if (smallSets_ && most <= smallSets_->most())
        return {smallSets_->anyBetween(index, floor, ceiling)};
    if (!roundSizes_.possiblyBetween(index, floor, ceiling))
        return {};
    // Four files at most where the lists stopped at three files: those of four by remainder.
    if (most == 4 && smallSets_ && smallSets_->most() == 3) {
        if (!fourSets_) {
            ++fourFileBlocksAt_[std::size_t(index)];
            fourFileBlockChecks_ += static_cast<std::uint64_t>(distinctFrom_[std::size_t(index)]);
        } else if (index >= fourSets_->first() && !fourSets_->possiblyBetween(index, floor, ceiling) &&
                   !smallSets_->anyBetween(index, floor, ceiling)) {
            return {};
        }
    }
    if (reach_ && index >= reach_->first()) {
        ++reachPrepared_.consulted;
        const Sum prefix = units_.toUnits(sum);
        if (!reach_->possiblyBetween(index, units_.toUnits(best) - prefix, reachLimit_ - prefix))
            return settledByReach();
    }
    // The walk goes through the block: what a list for blocks admitting so many files would save.
    if (most < static_cast<int>(admittingChecks_.size()))
        admittingChecks_[std::size_t(most)] += static_cast<std::uint64_t>(distinctFrom_[std::size_t(index)]);
    return {true};
}

WalkBounds::Answer WalkBounds::settledByReach() const
{
    Preparation &prepared = reachPrepared_;
    if (++prepared.settled % tuning_.measureOneIn != 0 ||
        static_cast<double>(prepared.measuredChecks) > tuning_.measuringShare * static_cast<double>(checks_))
        return {};
    return {true, true};
}

void WalkBounds::measured(std::uint64_t checks)
{
    ++reachPrepared_.measured;
    reachPrepared_.measuredChecks += checks;
}
