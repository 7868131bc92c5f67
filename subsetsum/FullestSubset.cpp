// A first-fit start, then whatever settles it cheapest: meet in the middle over all the sizes
// when they are few, the best pair when no three fit, the exact proof over the sums when that
// costs little. Otherwise a fill to the last multiple of the divisor, which many sizes make
// likely and which proves itself, looked for directly: prefixes completed by a pair. Where that
// fails and few sizes fit at once, a search over the subsets that fit, bounded by their number
// rather than by the capacity. Then cores: a few chosen sizes taken out at random and as many
// others as fit the room this opens, solved exactly (by meet in the middle or by a bitset) and
// put back whenever they fill more; and a bitset over the sums, exact or with coarser buckets,
// proves the optimum or bounds it.
#include "subsetsum/FullestSubset.h"

#include "subsetsum/ExactSumByPairs.h"
#include "subsetsum/LargestSubsetSum.h"
#include "subsetsum/ReachableSums.h"
#include "subsetsum/SubsetByParts.h"
#include "subsetsum/SubsetPicking.h"
#include "subsetsum/SubsetWithSum.h"
#include "subsetsum/SumBuckets.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace {

constexpr std::int64_t largestCapacity = std::int64_t(1) << 61;
constexpr std::int64_t totalCeiling = std::int64_t(1) << 62; // totals stop growing here

std::int64_t roundDown(std::int64_t value, std::int64_t divisor)
{
    return value / divisor * divisor;
}

std::int64_t roundUp(std::int64_t value, std::int64_t divisor)
{
    return roundDown(value + divisor - 1, divisor);
}

// Sizes to solve exactly: chosen ones taken out first, then others that fit the room.
struct Core {
    std::vector<int> indices; // into the sizes
    std::vector<std::int64_t> sizes;
    std::int64_t room = 0;     // the capacity left once the chosen ones are out
    std::int64_t takenOut = 0; // their sum
};

class FillSearch {
public:
    FillSearch(std::span<const std::int64_t> sizes, std::int64_t capacity, const FullestSubsetLimits &limits,
               const SubsetSearchWatch &watch);
    FullestSubset run();

private:
    void startFirstFit();
    void solveWhole();
    void solveByPairs();
    void fillByPairs();
    void proveByParts();
    void searchByParts(int smaller, std::uint64_t maxSteps);
    // The sizes at these indices into ascending_ make the fill.
    void takeAscending(const std::vector<int> &members, std::int64_t sum);
    void improveByCores();
    bool improveByHalves();
    bool improveByBitset();
    Core drawCore(std::size_t count, std::int64_t roomCeiling);
    void putBack(const Core &core, const std::vector<int> &picked, std::int64_t pickedSum);
    void prove();
    // The proof's buckets at `step` span the sums up to the plain bound, or those of what
    // the fill leaves out, whichever ends lower.
    bool proofCountsLeftOut(std::int64_t step) const;
    std::uint64_t proofLastBucket(std::int64_t step) const;
    // Whether they fit the memory bound and take at most `wordSteps`.
    bool proofFits(std::int64_t step, std::uint64_t wordSteps) const;
    void setFill(std::int64_t sum);
    template <class Take>
    void drawFrom(std::vector<int> &pool, std::size_t wanted, Take take);

    std::span<const std::int64_t> sizes_;
    std::int64_t capacity_;
    const FullestSubsetLimits &limits_;
    const SubsetSearchWatch &watch_;
    std::vector<int> fitting_;                 // ascending indices of the sizes that can be chosen
    std::vector<int> ascending_;               // the same, in ascending order of size
    std::vector<std::int64_t> ascendingSizes_; // their sizes
    int fitTogether_ = 0;                      // the most sizes that fit at once: the smallest ones
    std::vector<char> chosen_;                 // per index of the sizes
    std::vector<int> in_;                      // fitting indices chosen, in no order, for the cores
    std::vector<int> out_;                     // fitting indices not chosen, in no order
    std::int64_t total_ = 0;                   // of the fitting sizes, up to totalCeiling
    std::int64_t divisor_ = 1;                 // of the fitting sizes
    std::int64_t sum_ = 0;
    std::int64_t upperBound_ = 0;
    std::int64_t plainBound_ = 0;
    std::mt19937_64 random_{0x5eed}; // fixed: the same input gives the same fill
};

FillSearch::FillSearch(std::span<const std::int64_t> sizes, std::int64_t capacity, const FullestSubsetLimits &limits,
                       const SubsetSearchWatch &watch)
    : sizes_(sizes), capacity_(capacity), limits_(limits), watch_(watch), chosen_(sizes.size(), 0)
{
    if (capacity < 0 || capacity > largestCapacity)
        throw std::invalid_argument("fullest subset: capacity out of range");
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        if (sizes[index] > 0 && sizes[index] <= capacity) {
            fitting_.push_back(static_cast<int>(index));
            ascendingSizes_.push_back(sizes[index]);
            total_ = std::min(totalCeiling, total_ + sizes[index]);
        }
    }
    divisor_ = sizesDivisor(ascendingSizes_);
    plainBound_ = std::min(total_, roundDown(capacity, divisor_));
    upperBound_ = plainBound_;
    // Sizes that come in ascending order (disc after disc they do) are taken as they are.
    ascending_ = fitting_;
    if (!std::is_sorted(ascendingSizes_.begin(), ascendingSizes_.end())) {
        std::stable_sort(ascending_.begin(), ascending_.end(),
                         [this](int a, int b) { return sizes_[std::size_t(a)] < sizes_[std::size_t(b)]; });
        for (std::size_t at = 0; at < ascending_.size(); ++at)
            ascendingSizes_[at] = sizes_[std::size_t(ascending_[at])];
    }
    std::int64_t smallest = 0;
    while (fitTogether_ < static_cast<int>(ascendingSizes_.size()) &&
           ascendingSizes_[std::size_t(fitTogether_)] <= capacity_ - smallest)
        smallest += ascendingSizes_[std::size_t(fitTogether_++)];
}

FullestSubset FillSearch::run()
{
    if (total_ <= capacity_) {
        for (const int index : fitting_)
            chosen_[std::size_t(index)] = 1;
        setFill(total_);
    } else {
        startFirstFit();
        if (static_cast<int>(fitting_.size()) <= limits_.halvesCore) {
            solveWhole();
        } else if (fitTogether_ <= 2) {
            solveByPairs();
        } else if (!proofFits(divisor_, limits_.pairSteps)) { // else the exact proof costs less
            fillByPairs();
            if (sum_ < upperBound_)
                proveByParts();
            if (sum_ < upperBound_ && !proofFits(divisor_, limits_.eagerProofWordSteps))
                improveByCores();
        }
        if (sum_ < upperBound_ && watch_.keepGoing())
            prove();
    }
    FullestSubset result;
    for (const int index : fitting_)
        if (chosen_[std::size_t(index)])
            result.members.push_back(index);
    result.sum = sum_;
    result.upperBound = upperBound_;
    result.plainBound = plainBound_;
    return result;
}

void FillSearch::setFill(std::int64_t sum)
{
    sum_ = sum;
    if (sum_ == plainBound_)
        upperBound_ = sum_;
    if (watch_.improved)
        watch_.improved(sum_);
}

void FillSearch::startFirstFit()
{
    std::int64_t sum = 0;
    for (auto index = ascending_.rbegin(); index != ascending_.rend(); ++index) {
        if (sizes_[std::size_t(*index)] <= capacity_ - sum) {
            chosen_[std::size_t(*index)] = 1;
            sum += sizes_[std::size_t(*index)];
        }
    }
    setFill(sum);
}

void FillSearch::solveWhole()
{
    const auto best = largestSubsetByHalves(ascendingSizes_, capacity_, watch_.keepGoing);
    if (!best)
        return;
    upperBound_ = best->sum;
    if (best->sum > sum_)
        takeAscending(best->members, best->sum);
}

// The fullest pair by two pointers over the sizes in ascending order: for each size from the
// largest down, the largest partner below it that fits with it. First fit has the best single.
void FillSearch::solveByPairs()
{
    const auto size = [&](std::size_t at) { return ascendingSizes_[at]; };
    std::int64_t best = sum_;
    std::vector<int> pair;
    std::size_t low = 0;
    for (std::size_t high = ascending_.size(); high-- > 1;) {
        low = std::min(low, high - 1); // a partner that fitted a larger size fits this one
        while (low + 1 < high && size(low + 1) + size(high) <= capacity_)
            ++low;
        if (size(low) + size(high) <= capacity_ && size(low) + size(high) > best) {
            best = size(low) + size(high);
            pair = {static_cast<int>(low), static_cast<int>(high)};
        }
    }
    upperBound_ = best;
    if (!pair.empty())
        takeAscending(pair, best);
}

// Many sizes make a fill to the plain bound likely, and such a fill proves itself.
void FillSearch::fillByPairs()
{
    const auto members =
        subsetWithSumByPairs(ascendingSizes_, plainBound_, limits_.pairSteps, random_, watch_.keepGoing);
    if (members)
        takeAscending(*members, plainBound_);
}

// Where few sizes fit at once, their subsets are few: search them first without a bitset when
// very few fit, then with the smaller sizes in a bitset, as long as that costs less than the
// exact proof.
void FillSearch::proveByParts()
{
    if (total_ >= totalCeiling)
        return;
    const std::uint64_t budget = proofFits(divisor_, limits_.partsSteps)
                                     ? (proofLastBucket(divisor_) / 64 + 1) * std::uint64_t(fitting_.size())
                                     : limits_.partsSteps;
    const PartsSplit one = partsSplit(ascendingSizes_, capacity_, 1);
    const PartsSplit two = partsSplit(ascendingSizes_, capacity_, 2);
    const PartsSplit &split = one.steps < two.steps ? one : two;
    if (fitTogether_ <= limits_.plainSearchMembers)
        searchByParts(0, std::min(budget, split.steps));
    if (sum_ < upperBound_ && split.steps < budget)
        searchByParts(split.smaller, budget);
}

void FillSearch::searchByParts(int smaller, std::uint64_t maxSteps)
{
    const PartsOutcome outcome = largestSubsetByParts(ascendingSizes_, capacity_, smaller, sum_, maxSteps,
                                                      limits_.maxBytes / 2, watch_.keepGoing);
    if (outcome.fuller)
        takeAscending(outcome.fuller->members, outcome.fuller->sum);
    if (outcome.finished)
        upperBound_ = sum_;
}

void FillSearch::takeAscending(const std::vector<int> &members, std::int64_t sum)
{
    std::fill(chosen_.begin(), chosen_.end(), 0);
    for (const int member : members)
        chosen_[std::size_t(ascending_[std::size_t(member)])] = 1;
    setFill(sum);
}

void FillSearch::improveByCores()
{
    const int rounds =
        proofFits(divisor_, limits_.proofWordSteps) ? limits_.quietRoundsBeforeExactProof : limits_.quietRounds;
    int quiet = 0;
    bool byHalves = true;
    bool better = true; // the fill changed: in_ and out_ follow it
    while (sum_ < upperBound_ && quiet < rounds && watch_.keepGoing()) {
        if (better) {
            in_.clear();
            out_.clear();
            for (const int index : fitting_)
                (chosen_[std::size_t(index)] ? in_ : out_).push_back(index);
        }
        better = byHalves ? improveByHalves() : improveByBitset();
        byHalves = !byHalves;
        quiet = better ? 0 : quiet + 1;
    }
}

// Visits `pool` in a random order, reordering it, until `take` has accepted `wanted` entries.
template <class Take>
void FillSearch::drawFrom(std::vector<int> &pool, std::size_t wanted, Take take)
{
    std::size_t taken = 0;
    for (std::size_t at = 0; at < pool.size() && taken < wanted; ++at) {
        std::swap(pool[at], pool[std::uniform_int_distribution<std::size_t>(at, pool.size() - 1)(random_)]);
        if (take(pool[at]))
            ++taken;
    }
}

Core FillSearch::drawCore(std::size_t count, std::int64_t roomCeiling)
{
    Core core;
    core.room = capacity_ - sum_;
    const auto add = [&core, this](int index) {
        core.indices.push_back(index);
        core.sizes.push_back(sizes_[std::size_t(index)]);
    };
    drawFrom(in_, count / 2, [&](int index) {
        const std::int64_t size = sizes_[std::size_t(index)];
        if (size > roomCeiling - core.room)
            return false;
        core.room += size;
        core.takenOut += size;
        add(index);
        return true;
    });
    const std::size_t outsiders = count - core.indices.size();
    drawFrom(out_, outsiders, [&](int index) {
        if (sizes_[std::size_t(index)] > core.room)
            return false;
        add(index);
        return true;
    });
    return core;
}

bool FillSearch::improveByHalves()
{
    const Core core = drawCore(std::size_t(limits_.halvesCore), largestCapacity);
    if (core.sizes.empty())
        return false;
    const auto best = largestSubsetByHalves(core.sizes, core.room, watch_.keepGoing);
    if (!best || best->sum <= core.takenOut)
        return false;
    putBack(core, best->members, best->sum);
    return true;
}

bool FillSearch::improveByBitset()
{
    const auto ceiling = static_cast<std::int64_t>(
        std::min<std::uint64_t>(limits_.bitsetCoreSums * std::uint64_t(divisor_), std::uint64_t(largestCapacity)));
    const Core core = drawCore(std::size_t(limits_.bitsetCore), ceiling);
    if (core.sizes.empty() || core.room > ceiling)
        return false; // nothing fits, or the gap alone is wider than the bitset
    const auto sums = ReachableSums::build(core.sizes, core.room, limits_.maxBytes, watch_.keepGoing);
    if (!sums || sums->largest() <= core.takenOut)
        return false;
    // A size that the sizes after it cannot replace in the remaining sum is needed.
    const int count = static_cast<int>(core.sizes.size());
    std::vector<int> picked;
    std::int64_t rest = sums->largest();
    for (int at = 0; at < count && rest != 0; ++at) {
        if (!sums->anyBetween(at + 1, rest - 1, rest)) {
            picked.push_back(at);
            rest -= core.sizes[std::size_t(at)];
        }
    }
    putBack(core, picked, sums->largest());
    return true;
}

void FillSearch::putBack(const Core &core, const std::vector<int> &picked, std::int64_t pickedSum)
{
    for (const int index : core.indices)
        chosen_[std::size_t(index)] = 0;
    for (const int member : picked)
        chosen_[std::size_t(core.indices[std::size_t(member)])] = 1;
    setFill(sum_ - core.takenOut + pickedSum);
}

bool FillSearch::proofCountsLeftOut(std::int64_t step) const
{
    return (total_ - sum_) / step < plainBound_ / step;
}

std::uint64_t FillSearch::proofLastBucket(std::int64_t step) const
{
    return static_cast<std::uint64_t>((proofCountsLeftOut(step) ? total_ - sum_ : plainBound_) / step);
}

bool FillSearch::proofFits(std::int64_t step, std::uint64_t wordSteps) const
{
    const std::uint64_t last = proofLastBucket(step);
    return SumBuckets::bytesFor(last) <= limits_.maxBytes / 2 &&
           last / 64 + 1 <= wordSteps / std::max<std::size_t>(1, fitting_.size());
}

// Buckets over the sums up to the plain bound, or over the sums of what is left out up to
// what the best fill leaves out, whichever is shorter; as fine as the memory bound and the
// word steps allow.
void FillSearch::prove()
{
    // What any fill leaves out at least: a multiple of the divisor, like every sum.
    const std::int64_t shortfall = roundUp(total_ - capacity_, divisor_);
    std::int64_t step = divisor_;
    while (step <= plainBound_ && !proofFits(step, limits_.proofWordSteps))
        step *= 2;
    if (step > plainBound_)
        return; // buckets that coarse bound nothing
    const bool leftOut = proofCountsLeftOut(step);
    const std::uint64_t last = proofLastBucket(step);
    std::int64_t bound = 0;
    {
        const auto buckets = SumBuckets::build(ascendingSizes_, step, last, watch_.keepGoing);
        if (!buckets)
            return;
        if (leftOut) {
            // Every fill leaves out at least the shortfall, and no less than the lowest bucket
            // from there on starts with.
            const std::uint64_t lowest = *buckets->lowestAtOrAbove(static_cast<std::uint64_t>(shortfall / step));
            bound = total_ - std::max(shortfall, static_cast<std::int64_t>(lowest) * step);
        } else {
            const std::uint64_t highest = buckets->highestAtOrBelow(last);
            bound = roundDown(static_cast<std::int64_t>(highest) * step + step - 1, divisor_);
        }
    }
    upperBound_ = std::min(upperBound_, bound);
    if (step != divisor_ || upperBound_ == sum_)
        return;
    // Exact buckets: the bound is the optimum, and some subset makes it.
    const std::int64_t wanted = leftOut ? total_ - upperBound_ : upperBound_;
    const auto members = subsetWithSum(ascendingSizes_, wanted, watch_.keepGoing);
    if (!members)
        return;
    std::vector<char> inSubset(ascending_.size(), 0);
    for (const int member : *members)
        inSubset[std::size_t(member)] = 1;
    for (std::size_t at = 0; at < ascending_.size(); ++at)
        chosen_[std::size_t(ascending_[at])] = inSubset[at] != leftOut ? 1 : 0;
    setFill(upperBound_);
}

} // namespace

FullestSubset fullestSubset(std::span<const std::int64_t> sizes, std::int64_t capacity,
                            const FullestSubsetLimits &limits, const SubsetSearchWatch &watch)
{
    return FillSearch(sizes, capacity, limits, watch).run();
}
