// The reduced walk's bounds and the pace at which they are prepared.
#include "engine/bounds/WalkBounds.h"

#include "subsetsum/LargestSubsetSum.h"

#include <algorithm>
#include <numeric>

namespace {
// About what listing, sorting and indexing the sum of one small set takes; the pace follows
// what the last listing really took.
constexpr std::int64_t nanosPerSmallSet = 50;
} // namespace

WalkBounds::WalkBounds(std::span<const Sum> sizes, Sum limit, long double maxsize, const WalkBoundsTuning &tuning)
    : sizes_(sizes), limit_(limit), tuning_(tuning), count_(static_cast<int>(sizes.size())),
      budget_(tuning.memoryBytes ? MemoryBudget(*tuning.memoryBytes) : MemoryBudget::forRequestedSize(maxsize)),
      fitting_(sizes), steps_(sizes, limit), unbeatable_(largestByRemainders()),
      units_(sizes, limit, fitting_.mostFitting(0, limit)), reachLimit_(units_.toUnits(limit)),
      reachSizes_(reachSizes())
{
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
    if (reach_ && index >= reach_->first()) {
        ++reachPrepared_.consulted;
        const Sum prefix = units_.toUnits(sum);
        if (!reach_->possiblyBetween(index, units_.toUnits(best) - prefix, reachLimit_ - prefix))
            return settledByReach();
    }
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

bool WalkBounds::invest(Clock::duration elapsed, std::uint64_t checks, const KeepGoing &keepGoing)
{
    checks_ = checks;
    // A reach that settles next to nothing of what it is asked gives back its memory.
    if (reach_ && reachSettlesNothing())
        reach_.reset();
    while (const auto step = nextStep(elapsed - invested_)) {
        if (!tuning_.eager && !affordable(step->cost, elapsed - invested_))
            return true;
        Preparation &kind = step->smallSets ? smallSetsPrepared_ : reachPrepared_;
        const auto start = Clock::now();
        const bool going = step->smallSets ? listSmallSets(keepGoing) : growReach(keepGoing);
        const auto took = Clock::now() - start;
        invested_ += took;
        kind.spent += took;
        // Estimates are rough and machines differ: the next one follows how this one fared.
        if (step->estimate >= std::chrono::microseconds(100))
            kind.pace = std::clamp(static_cast<double>(took.count()) /
                                       static_cast<double>(Clock::duration(step->estimate).count()),
                                   0.25, 64.0);
        if (!going)
            return false;
        if (tuning_.eager)
            return true; // one step at a time, so that the walk meets every stage
    }
    return true;
}

// The next step of the kind of bound that has had the least time so far, so that neither
// keeps the other waiting; the reach's only while it pays.
std::optional<WalkBounds::Step> WalkBounds::nextStep(Clock::duration walked) const
{
    std::optional<Step> small;
    const int nextSmall = smallSetsTried_ == 0 ? 2 : 3;
    if (smallSetsTried_ < tuning_.smallSetsUpTo && nextSmall <= tuning_.smallSetsUpTo) {
        const auto sets = static_cast<std::int64_t>(SmallSubsetSums::setCount(count_, nextSmall));
        small = Step{true, std::chrono::nanoseconds(sets * nanosPerSmallSet), {}};
        small->cost = paced(small->estimate, smallSetsPrepared_);
    }
    std::optional<Step> reach;
    if (const auto estimate = reach_ ? reach_->nextCost() : std::nullopt) {
        reach = Step{false, *estimate, paced(*estimate, reachPrepared_)};
        if (!tuning_.eager && (!affordable(reach->cost, walked) || !reachPays(reach->cost, walked)))
            reach.reset();
    }
    if (small && reach)
        return smallSetsPrepared_.spent <= reachPrepared_.spent ? small : reach;
    return small ? small : reach;
}

// The bounds take no more than their share of the walk's own time.
bool WalkBounds::affordable(std::chrono::nanoseconds cost, Clock::duration walked) const
{
    return invested_ + cost <= std::chrono::duration_cast<Clock::duration>(walked * tuning_.share);
}

// The reach may take a quarter of the walk's own time to show what it is worth, and beyond
// that what the blocks it alone ruled out would have cost the walk, as the ones gone through to
// measure it cost on average.
bool WalkBounds::reachPays(std::chrono::nanoseconds cost, Clock::duration walked) const
{
    const Preparation &kind = reachPrepared_;
    constexpr double trial = 0.25;
    const double walkedNanos = std::max(0.0, static_cast<double>(std::chrono::nanoseconds(walked).count()));
    const double checksPerBlock =
        kind.measured == 0 ? 0 : static_cast<double>(kind.measuredChecks) / static_cast<double>(kind.measured);
    const double nanosPerCheck = walkedNanos / static_cast<double>(std::max<std::uint64_t>(checks_, 1));
    const double earned = static_cast<double>(kind.settled) * checksPerBlock * nanosPerCheck;
    const double spent = static_cast<double>(std::chrono::nanoseconds(kind.spent + cost).count());
    return spent <= trial * walkedNanos + earned;
}

// Asked a million times, it ruled out less than one block in a thousand of them.
bool WalkBounds::reachSettlesNothing() const
{
    constexpr std::uint64_t enoughAsked = std::uint64_t(1) << 20;
    return !tuning_.eager && reachPrepared_.consulted >= enoughAsked &&
           reachPrepared_.settled * 1000 < reachPrepared_.consulted;
}

std::chrono::nanoseconds WalkBounds::paced(std::chrono::nanoseconds estimate, const Preparation &kind)
{
    return std::chrono::nanoseconds(static_cast<std::int64_t>(static_cast<double>(estimate.count()) * kind.pace));
}

bool WalkBounds::listSmallSets(const KeepGoing &keepGoing)
{
    smallSetsTried_ = smallSetsTried_ == 0 ? 2 : 3;
    auto listed = SmallSubsetSums::build(sizes_, limit_, smallSetsTried_, budget_, keepGoing);
    if (listed)
        smallSets_ = std::move(listed);
    // Nothing listed: a stop, or a budget that did not allow it, after which the walk goes on.
    return listed.has_value() || keepGoing();
}

bool WalkBounds::growReach(const KeepGoing &keepGoing)
{
    switch (reach_->grow(keepGoing)) {
    case SuffixReach::Growth::stopped:
        return false;
    case SuffixReach::Growth::cannot: // it keeps covering what it covers
        return true;
    case SuffixReach::Growth::grown:
        if (reach_->first() == 0)
            unbeatable_ = std::min({unbeatable_, limit_, units_.fromUnits(reach_->largest())});
        return true;
    }
    return true;
}
