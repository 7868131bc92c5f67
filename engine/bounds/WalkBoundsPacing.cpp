// The pace at which the reduced walk's bounds are prepared: each kind once the walk has spent
// about what it costs, the one that has had less time first, and the reach only while it pays.
#include "engine/bounds/WalkBounds.h"

#include <algorithm>

namespace {
// About what listing, sorting and indexing the sum of one small set takes; the pace follows
// what the last listing really took.
constexpr std::int64_t nanosPerSmallSet = 50;
// The longest list of small sets: 32 MB, twice during the sort.
constexpr std::size_t largestSmallList = std::size_t(1) << 22;
// What writing down the remainder of one set of four takes, a look into a table of many
// megabytes.
constexpr std::int64_t nanosPerFourSet = 3;
} // namespace

bool WalkBounds::invest(Clock::duration elapsed, std::uint64_t checks, const KeepGoing &keepGoing)
{
    checks_ = checks;
    // A reach that settles next to nothing of what it is asked gives back its memory.
    if (reach_ && reachSettlesNothing())
        reach_.reset();
    while (const auto step = nextStep(elapsed - invested_)) {
        if (!tuning_.eager && !affordable(step->cost, elapsed - invested_))
            return true;
        Preparation &kind = step->kind == Kind::smallSets  ? smallSetsPrepared_
                            : step->kind == Kind::fourSets ? fourSetsPrepared_
                                                           : reachPrepared_;
        const auto start = Clock::now();
        const bool going = step->kind == Kind::smallSets  ? listSmallSets(keepGoing)
                           : step->kind == Kind::fourSets ? writeFourSets(keepGoing)
                                                          : growReach(keepGoing);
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

// The next step of the kind of bound that has had the least time so far, so that neither the
// small sets nor the reach keeps the other waiting; the reach's only while it pays.
std::optional<WalkBounds::Step> WalkBounds::nextStep(Clock::duration walked) const
{
    std::optional<Step> small;
    const int listedMost = smallSets_ ? smallSets_->most() : 0;
    const int nextSmall = std::max(listedMost + 1, 2);
    if (smallSetsTried_ == listedMost && nextSmall <= tuning_.smallSetsUpTo) {
        const auto sets = static_cast<std::int64_t>(smallSetsExpected(nextSmall));
        small = Step{Kind::smallSets, std::chrono::nanoseconds(sets * nanosPerSmallSet), {}};
        small->cost = paced(small->estimate, smallSetsPrepared_);
        if (!smallSetsPay(nextSmall, small->cost, walked))
            small.reset();
    } else if (fourSetsWanted()) {
        const auto sets = static_cast<std::int64_t>(FourSetResidues::setCount(count_ - fourSetsFrom()));
        small = Step{Kind::fourSets, std::chrono::nanoseconds(sets * nanosPerFourSet), {}};
        small->cost = paced(small->estimate, fourSetsPrepared_);
    }
    std::optional<Step> reach;
    if (const auto estimate = reach_ ? reach_->nextCost() : std::nullopt) {
        reach = Step{Kind::reach, *estimate, paced(*estimate, reachPrepared_)};
        if (!tuning_.eager && (!affordable(reach->cost, walked) || !reachPays(reach->cost, walked)))
            reach.reset();
    }
    if (small && reach)
        return smallSetsPrepared_.spent + fourSetsPrepared_.spent <= reachPrepared_.spent ? small : reach;
    return small ? small : reach;
}

// The remainders of four-file sums pay where going through the blocks that admit four more
// files has taken a quarter of the walk's checks, or more. One table is written; eager, one
// after another, each beginning earlier.
bool WalkBounds::fourSetsWanted() const
{
    if (!tuning_.fourSets || !smallSets_ || smallSets_->most() != 3 || fourSetsFrom() == count_)
        return false;
    return tuning_.eager || 4 * fourFileBlockChecks_ >= std::max<std::uint64_t>(checks_, 1);
}

// Where the table begins, the count of sizes when none is wanted: the lowest index that seven in
// eight of the blocks it is wanted for lie at or after. The sets from an index on grow as the
// fourth power of the files after it, and the walk meets these blocks far more often late in the
// catalogue than early.
int WalkBounds::fourSetsFrom() const
{
    if (tuning_.eager) {
        const int next = std::min(fourSetsTriedFrom_, count_ - 3) - 1;
        return next >= 0 ? next : count_;
    }
    if (fourSetsTriedFrom_ < count_)
        return count_;
    std::uint64_t open = 0;
    for (const std::uint64_t blocks : fourFileBlocksAt_)
        open += blocks;
    std::uint64_t below = 0;
    for (int index = 0; index < count_ && open > 0; ++index) {
        below += fourFileBlocksAt_[std::size_t(index)];
        if (8 * below > open)
            return index;
    }
    return count_;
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

// One more file than the last list: a list that cannot be had ends the growth.
bool WalkBounds::listSmallSets(const KeepGoing &keepGoing)
{
    smallSetsTried_ = std::max(smallSetsTried_ + 1, 2);
    auto listed = SmallSubsetSums::build(sizes_, limit_, smallSetsTried_, largestSmallList, budget_, keepGoing);
    if (listed) {
        smallSetsListedBefore_ = smallSets_ ? smallSets_->listed() : 0;
        smallSets_ = std::move(listed); // it covers what the last one did
    }
    // Nothing listed: a stop, too many sets, or a budget that did not allow it, after which the
    // walk goes on.
    return (smallSets_ && smallSets_->most() == smallSetsTried_) || keepGoing();
}

// Sets of two and three are listed as the walk's time pays for them. A list for blocks admitting
// more files pays once going through the blocks that admit exactly so many has taken the walk as
// long as the list would take: where many files fit, those blocks are few and their sets many.
bool WalkBounds::smallSetsPay(int most, std::chrono::nanoseconds cost, Clock::duration walked) const
{
    if (most <= 3 || tuning_.eager)
        return true;
    const double walkedNanos = std::max(0.0, static_cast<double>(std::chrono::nanoseconds(walked).count()));
    const double nanosPerCheck = walkedNanos / static_cast<double>(std::max<std::uint64_t>(checks_, 1));
    return static_cast<double>(cost.count()) <=
           static_cast<double>(admittingChecks_[std::size_t(most)]) * nanosPerCheck;
}

// The sets of two are at most all pairs; each further size multiplies the sets about as the last
// one did, at least twice.
std::uint64_t WalkBounds::smallSetsExpected(int most) const
{
    const auto count = static_cast<std::uint64_t>(count_);
    if (!smallSets_ || most <= 2)
        return count * (count + 1) / 2;
    const std::uint64_t last = std::max<std::uint64_t>(smallSets_->listed(), 1);
    const std::uint64_t growth = std::max<std::uint64_t>(2, last / std::max<std::uint64_t>(smallSetsListedBefore_, 1));
    return std::min<std::uint64_t>(last * growth, largestSmallList);
}

bool WalkBounds::writeFourSets(const KeepGoing &keepGoing)
{
    const int first = fourSetsFrom();
    fourSetsTriedFrom_ = first;
    // Eager, the new table covers what the old one did; the old one's memory goes to it.
    fourSets_.reset();
    auto written = FourSetResidues::build(sizes_, first, limit_, budget_, keepGoing);
    if (written)
        fourSets_ = std::move(written);
    // Nothing written: a stop, or a budget that did not allow it, after which the walk goes on.
    return written.has_value() || keepGoing();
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
