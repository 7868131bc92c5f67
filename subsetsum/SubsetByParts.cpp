// A depth-first search over the larger sizes from the largest down: at each subset, the fullest
// completion from the smaller sizes' bitset; below it, only sizes that fit what is left and only
// as many as the smallest of them allow; a size whose best reach (itself, the largest that
// could join it, the fullest smaller sum) cannot beat the best so far ends its level, since
// every later one reaches less.
#include "subsetsum/SubsetByParts.h"

#include "subsetsum/LargestSubsetSum.h"
#include "subsetsum/SubsetWithSum.h"
#include "subsetsum/SumBuckets.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::int64_t totalCeiling = std::int64_t(1) << 62;
constexpr std::uint64_t stepsCeiling = std::uint64_t(1) << 62;

std::uint64_t bitsetWords(std::span<const std::int64_t> ascending, std::int64_t limit)
{
    return static_cast<std::uint64_t>(limit / sizesDivisor(ascending)) / 64 + 1;
}

class PartsSearch {
public:
    PartsSearch(std::span<const std::int64_t> ascending, std::int64_t limit, int smaller, std::int64_t known,
                std::uint64_t maxSteps, const KeepGoing &keepGoing);
    PartsOutcome run(std::size_t maxBytes);

private:
    void visit(int below, std::int64_t room, int most, std::int64_t sum);
    void pairsBelow(int below, std::int64_t room, int most, std::int64_t sum);
    void completeFromSmaller(std::int64_t room, std::int64_t sum);
    // A new best: the larger sizes on the path (summing to `sum`) and `last`, and a sum of
    // the smaller ones.
    void record(std::int64_t sum, std::int64_t fromSmaller, std::initializer_list<int> last);
    // How many of the larger sizes below `below` fit in `room` at most: the smallest of them.
    int mostFitting(int below, std::int64_t room) const;
    std::int64_t total(int from, int to) const { return totals_[std::size_t(to)] - totals_[std::size_t(from)]; }
    bool done() const { return best_ == ceiling_ || halted_; }
    void spend(std::uint64_t steps);

    std::span<const std::int64_t> sizes_;
    std::int64_t limit_;
    int smaller_;
    std::int64_t divisor_;
    std::int64_t ceiling_ = 0;         // no subset within the limit sums to more
    std::vector<std::int64_t> totals_; // totals_[i]: the sizes before i
    std::optional<SumBuckets> smallerSums_;
    std::int64_t smallerMost_ = 0; // the fullest smaller sum within the limit
    std::int64_t best_;
    std::vector<int> bestLarger_;
    std::int64_t bestFromSmaller_ = 0;
    std::vector<int> path_; // the larger sizes taken, largest first
    std::uint64_t steps_ = 0;
    std::uint64_t maxSteps_;
    bool halted_ = false;
    const KeepGoing &keepGoing_;
    KeepGoingEvery ask_;
};

PartsSearch::PartsSearch(std::span<const std::int64_t> ascending, std::int64_t limit, int smaller, std::int64_t known,
                         std::uint64_t maxSteps, const KeepGoing &keepGoing)
    : sizes_(ascending), limit_(limit), smaller_(smaller), divisor_(sizesDivisor(ascending)), best_(known),
      maxSteps_(maxSteps), keepGoing_(keepGoing), ask_(keepGoing, std::size_t(1) << 14)
{
    if (limit < 0 || smaller < 0 || smaller > static_cast<int>(ascending.size()))
        throw std::invalid_argument("subset by parts: limit or split out of range");
    totals_.reserve(ascending.size() + 1);
    totals_.push_back(0);
    for (const std::int64_t size : ascending) {
        if (size <= 0 || size > totalCeiling - totals_.back())
            throw std::invalid_argument("subset by parts: sizes must be above 0 with a total below 2^62");
        totals_.push_back(totals_.back() + size);
    }
    ceiling_ = std::min(limit / divisor_ * divisor_, totals_.back());
}

PartsOutcome PartsSearch::run(std::size_t maxBytes)
{
    PartsOutcome outcome;
    if (!keepGoing_())
        return outcome;
    if (smaller_ > 0) {
        const auto lastBucket = static_cast<std::uint64_t>(limit_ / divisor_);
        const std::uint64_t words = lastBucket / 64 + 1;
        if (SumBuckets::bytesFor(lastBucket) > maxBytes || words * std::uint64_t(smaller_) > maxSteps_)
            return outcome;
        spend(words * std::uint64_t(smaller_));
        smallerSums_ = SumBuckets::build(sizes_.first(std::size_t(smaller_)), divisor_, lastBucket, keepGoing_);
        if (!smallerSums_)
            return outcome;
        smallerMost_ = static_cast<std::int64_t>(smallerSums_->highestAtOrBelow(lastBucket)) * divisor_;
    }
    visit(static_cast<int>(sizes_.size()), limit_, static_cast<int>(sizes_.size()), 0);
    outcome.finished = !halted_ || best_ == ceiling_;
    if (bestLarger_.empty() && bestFromSmaller_ == 0)
        return outcome; // nothing above what was known
    std::vector<int> members = bestLarger_;
    if (bestFromSmaller_ > 0) {
        smallerSums_.reset(); // the halving below holds two bitsets of its own
        const auto fromSmaller = subsetWithSum(sizes_.first(std::size_t(smaller_)), bestFromSmaller_, keepGoing_);
        if (!fromSmaller)
            return {};
        members.insert(members.end(), fromSmaller->begin(), fromSmaller->end());
    }
    std::sort(members.begin(), members.end());
    outcome.fuller = SubsetChoice{best_, std::move(members)};
    return outcome;
}

void PartsSearch::spend(std::uint64_t steps)
{
    steps_ += steps;
    if (steps_ > maxSteps_ || !ask_())
        halted_ = true;
}

int PartsSearch::mostFitting(int below, std::int64_t room) const
{
    // The largest count whose smallest sizes from smaller_ on total at most the room.
    const auto first = totals_.begin() + smaller_;
    const auto last = totals_.begin() + below + 1;
    return static_cast<int>(std::upper_bound(first, last, totals_[std::size_t(smaller_)] + room) - first) - 1;
}

void PartsSearch::record(std::int64_t sum, std::int64_t fromSmaller, std::initializer_list<int> last)
{
    best_ = sum + fromSmaller;
    bestLarger_ = path_;
    for (const int at : last) {
        best_ += sizes_[std::size_t(at)];
        bestLarger_.push_back(at);
    }
    bestFromSmaller_ = fromSmaller;
}

void PartsSearch::completeFromSmaller(std::int64_t room, std::int64_t sum)
{
    if (!smallerSums_) {
        if (sum > best_)
            record(sum, 0, {});
        return;
    }
    // Only completions that beat the best so far: buckets above (best - sum) / divisor.
    const std::uint64_t low = best_ < sum ? 0 : static_cast<std::uint64_t>((best_ - sum) / divisor_ + 1);
    const auto high = static_cast<std::uint64_t>(room / divisor_);
    spend(high >= low ? (high - low) / 64 + 1 : 1);
    if (const auto bucket = smallerSums_->highestBetween(low, high))
        record(sum, static_cast<std::int64_t>(*bucket) * divisor_, {});
}

void PartsSearch::visit(int below, std::int64_t room, int most, std::int64_t sum)
{
    completeFromSmaller(room, sum);
    if (done())
        return;
    const int top =
        std::min(below, static_cast<int>(std::upper_bound(sizes_.begin(), sizes_.end(), room) - sizes_.begin()));
    most = std::min(most, mostFitting(top, room));
    if (most <= 0)
        return;
    if (!smallerSums_ && most <= 2) {
        pairsBelow(top, room, most, sum);
        return;
    }
    for (int at = top - 1; at >= smaller_; --at) {
        const std::int64_t reach =
            sizes_[std::size_t(at)] + total(std::max(smaller_, at - (most - 1)), at) + smallerMost_;
        if (sum + std::min(room, reach) <= best_)
            break;
        path_.push_back(at);
        visit(at, room - sizes_[std::size_t(at)], most - 1, sum + sizes_[std::size_t(at)]);
        path_.pop_back();
        if (done())
            return;
    }
}

// No smaller sizes: the largest single below `below` fits, and the fullest pair that fits comes
// from two pointers, the low one rising while the pair fits, the high one falling while not.
void PartsSearch::pairsBelow(int below, std::int64_t room, int most, std::int64_t sum)
{
    spend(std::uint64_t(below));
    if (sum + sizes_[std::size_t(below - 1)] > best_)
        record(sum, 0, {below - 1});
    if (most < 2 || below < 2 || sum + sizes_[std::size_t(below - 1)] + sizes_[std::size_t(below - 2)] <= best_)
        return;
    int low = 0;
    int high = below - 1;
    while (low < high && !done()) {
        const std::int64_t pair = sizes_[std::size_t(low)] + sizes_[std::size_t(high)];
        if (pair > room) {
            --high;
            continue;
        }
        if (sum + pair > best_)
            record(sum, 0, {low, high});
        ++low;
    }
}

} // namespace

PartsSplit partsSplit(std::span<const std::int64_t> ascending, std::int64_t limit, int together)
{
    if (together < 1 || together > 2)
        throw std::invalid_argument("parts split: 1 or 2 sizes together");
    const int count = static_cast<int>(ascending.size());
    // The first index from which `together` + 1 sizes in a row no longer fit: every later run
    // does not either.
    const auto fitsFrom = [&](int at) {
        std::int64_t run = 0;
        for (int next = at; next <= at + together; ++next) {
            if (next == count)
                return false;
            run += ascending[std::size_t(next)];
            if (run > limit)
                return false;
        }
        return true;
    };
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (fitsFrom(middle))
            low = middle + 1;
        else
            high = middle;
    }
    // Past any budget, a bitset too long to build counts as no cheaper than one at the ceiling.
    const std::uint64_t words = bitsetWords(ascending, limit);
    const std::uint64_t bitsetSteps =
        low == 0 || words <= stepsCeiling / std::uint64_t(low) ? std::uint64_t(low) * words : stepsCeiling;
    PartsSplit split{low, bitsetSteps + std::uint64_t(count - low) + 1};
    if (together == 2) {
        // Pairs of larger sizes that fit together, by two pointers.
        int partner = count - 1;
        for (int at = low; at < partner; ++at) {
            while (partner > at && ascending[std::size_t(at)] + ascending[std::size_t(partner)] > limit)
                --partner;
            if (partner > at)
                split.steps += std::uint64_t(partner - at);
        }
    }
    return split;
}

PartsOutcome largestSubsetByParts(std::span<const std::int64_t> ascending, std::int64_t limit, int smaller,
                                  std::int64_t known, std::uint64_t maxSteps, std::size_t maxBytes,
                                  const KeepGoing &keepGoing)
{
    return PartsSearch(ascending, limit, smaller, known, maxSteps, keepGoing).run(maxBytes);
}
