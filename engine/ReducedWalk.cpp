// The reduced walk: only the orderings that can show something new are visited.
//
// Why it gives what the one-by-one walk gives:
// - Every ordering that begins with a prefix P which fits, followed by a file that does not,
//   has the fill P; such a block of orderings is passed as a whole.
// - A fill whose files do not stand in increasing catalogue order is never a new best: the
//   same files in increasing order, followed by the rest in increasing order, come earlier
//   and fill at least as much. So only increasing prefixes are visited, in walk order. An
//   increasing prefix P is a fill of its own only in its first ordering (P followed by the
//   rest in increasing order), when the smallest file not in P does not fit, or P holds
//   every file; that ordering comes before every other one below P.
// - Below P, whose last index is l, no fill exceeds sum(P) plus the sizes after l that fit
//   in the room left, nor what the subset sums of those files allow; such blocks are passed
//   when that is no better than the best.
// - Once the best equals the largest subset sum within the limit, the rest is passed.
// The position in the walk is the sum of the passed blocks in the factorial number system,
// so the progress display shows the share of the walk that lies behind.
#include "ReducedWalk.h"

#include "FittingSizes.h"
#include "LargestSubsetSum.h"
#include "LiteralWalk.h"
#include "PumpPacer.h"
#include "ReachableSums.h"
#include "SearchSums.h"
#include "SuffixSubsetSums.h"
#include "WalkPosition.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <vector>

namespace {

// What the bounds cost in children looked at, for the pace of the polls.
constexpr int listedBoundWork = 8;
constexpr int reachableBoundWork = 64;

std::vector<std::int64_t> catalogueSizes(const FileCatalogue &catalogue)
{
    return {catalogue.filesizes.begin(), catalogue.filesizes.begin() + catalogue.filecount};
}

class ReducedWalk {
public:
    using Clock = std::chrono::steady_clock;
    using Sum = ExactSums::Sum;
    using Count = WalkPosition::Count;

    ReducedWalk(SearchRun &run, const ExactSums &sums, const ReducedWalkTuning &tuning);
    void walk();

private:
    bool visit(int depth, Sum sum, int last, int firstUnused, Count start);
    bool evaluate(int depth, Sum sum, Count start);
    bool poll(Count passed);
    bool followProgress(Count passed);
    bool showStepsUpTo(Count passed);
    bool listTail();
    bool findReachableSums();

    SearchRun &run_;
    const ExactSums sums_;
    const ReducedWalkTuning tuning_;
    const bool fast_;
    const int filecount_;
    std::vector<Sum> sizes_;
    std::vector<Sum> sizesFrom_;    // sum of sizes_[i ..]
    std::vector<Sum> smallestFrom_; // smallest of sizes_[i ..]
    std::vector<Sum> largestFrom_;  // largest of sizes_[i ..]
    FittingSizes fitting_;
    Sum limit_;                     // a fill fits when its sum is at most this
    Sum unbeatable_;                // no fill can exceed this; the walk ends on reaching it

    Sum bestsize_ = 0;
    std::vector<std::uint8_t> bestfiles_;
    std::array<std::uint8_t, catalogueCapacity> prefix_{};
    bool passedToEnd_ = false;

    WalkPosition position_;
    std::uint64_t shownSteps_ = 0;
    Count nextStepAt_;
    PumpPacer pacer_;

    int untilPoll_;
    std::uint64_t nodes_ = 0;
    std::uint64_t nodesBeforeTail_;
    // Node costs vary too much between catalogues for a count: the sums every suffix reaches
    // are found once the walk has spent about as long as finding them takes.
    Clock::time_point reachableDue_;
    enum class Bounds { none, tailListed, complete } bounds_ = Bounds::none;
    std::optional<SuffixSubsetSums> tail_;
    int tailFirst_; // suffixes from here on are listed in tail_
    std::optional<ReachableSums> reachable_;
};

ReducedWalk::ReducedWalk(SearchRun &run, const ExactSums &sums, const ReducedWalkTuning &tuning)
    : run_(run), sums_(sums), tuning_(tuning), fast_(run.fastmode()),
      filecount_(run.catalogue().filecount), sizes_(catalogueSizes(run.catalogue())),
      fitting_(sizes_), limit_(sums.fitLimit), position_(filecount_, run.stepLimit()),
      nextStepAt_(position_.positionOfStep(1)), pacer_(run),
      untilPoll_(tuning.checksBetweenPolls), tailFirst_(filecount_ + 1)
{
    sizesFrom_.assign(std::size_t(filecount_) + 1, 0);
    smallestFrom_.assign(std::size_t(filecount_) + 1, std::numeric_limits<Sum>::max());
    largestFrom_.assign(std::size_t(filecount_) + 1, 0);
    for (int index = filecount_ - 1; index >= 0; --index) {
        const auto i = std::size_t(index);
        sizesFrom_[i] = sizesFrom_[i + 1] + sizes_[i];
        smallestFrom_[i] = std::min(smallestFrom_[i + 1], sizes_[i]);
        largestFrom_[i] = std::max(largestFrom_[i + 1], sizes_[i]);
    }
    // Every fill is a multiple of the sizes' common divisor.
    const Sum divisor = sizesDivisor(sizes_);
    unbeatable_ = limit_ < 0 ? 0 : limit_ / divisor * divisor;
    // Listing the tail's subset sums costs about as much as visiting this many prefixes; it
    // is worth it only once the walk has spent that much without it.
    const int width = std::min(filecount_, tuning.widestListedTail);
    nodesBeforeTail_ = tuning.nodesBeforeBounds.value_or(std::uint64_t(1) << (width + 1));
}

void ReducedWalk::walk()
{
    // A stop asked for before the first ordering, and a negative fast-mode threshold that
    // the empty fill already exceeds, both end the walk before anything is evaluated.
    const bool endsAtOnce = run_.breakRequested() || (fast_ && sums_.beyondThreshold(0));
    if (!endsAtOnce) {
        // The walk may also end early with everything passed (nothing can change any more).
        if (bestsize_ >= unbeatable_ || visit(0, 0, -1, 0, 0))
            passedToEnd_ = true;
        if (passedToEnd_ && !fast_)
            showStepsUpTo(position_.end());
    }
    run_.finish(static_cast<long double>(bestsize_), bestfiles_);
}

// The prefix is prefix_[0 .. depth); its orderings begin at `start`. Returns false when the
// walk ends here.
bool ReducedWalk::visit(int depth, Sum sum, int last, int firstUnused, Count start)
{
    ++nodes_;
    if (--untilPoll_ <= 0 && !poll(start))
        return false;
    const bool isFill = firstUnused == filecount_ || !sums_.fits(sum + sizes_[std::size_t(firstUnused)]);
    // A fill no better than the best changes nothing, unless the utilization pumps at every
    // fill; the progress display catches up at the next poll or new best.
    if (isFill && (sum > bestsize_ || pacer_.pumpsAtFills()) && !evaluate(depth, sum, start))
        return false;
    // Files larger than the room left never join a fill below this prefix.
    const int rest = last + 1;
    if (rest < filecount_ && largestFrom_[std::size_t(rest)] > limit_ - sum &&
        sum + fitting_.totalAtMost(rest, limit_ - sum) <= bestsize_)
        return true;
    const Count block = position_.blockSize(depth);
    for (int next = last + 1; next < filecount_; ++next) {
        // Polls count the children looked at, the costly bounds more, so that a pump is
        // never far off however the time is spent.
        if (--untilPoll_ <= 0 && !poll(start + static_cast<Count>(next - depth) * block))
            return false;
        const auto i = std::size_t(next);
        if (sum + sizesFrom_[i] <= bestsize_ || sum + smallestFrom_[i] > limit_)
            break; // no block from here on fills more than the best, or takes another file
        const Sum child = sum + sizes_[i];
        if (child > limit_)
            continue;
        if (next + 1 >= tailFirst_) {
            untilPoll_ -= listedBoundWork;
            if (child + tail_->largestAtMost(next + 1, limit_ - child) <= bestsize_)
                continue;
        } else if (reachable_) {
            untilPoll_ -= reachableBoundWork;
            if (!reachable_->anyBetween(next + 1, bestsize_ - child, limit_ - child))
                continue;
        }
        prefix_[std::size_t(depth)] = static_cast<std::uint8_t>(next);
        const Count childStart = start + static_cast<Count>(next - depth) * block;
        if (!visit(depth + 1, child, next, firstUnused == next ? next + 1 : firstUnused, childStart))
            return false;
    }
    return true;
}

// The ordering at `start` has the prefix as its fill.
bool ReducedWalk::evaluate(int depth, Sum sum, Count start)
{
    if (!fast_ && !followProgress(start + 1))
        return false;
    if (pacer_.atFill())
        return false;
    if (sum <= bestsize_)
        return true;
    bestsize_ = sum;
    bestfiles_.assign(prefix_.begin(), prefix_.begin() + depth);
    if (sums_.aboveInterimLevel(sum))
        run_.showInterim(static_cast<long double>(sum), bestfiles_);
    if (pacer_.atNewBest())
        return false;
    if (fast_ && sums_.beyondThreshold(sum))
        return false;
    if (bestsize_ == unbeatable_) {
        passedToEnd_ = true;
        return false;
    }
    return true;
}

bool ReducedWalk::poll(Count passed)
{
    untilPoll_ = tuning_.checksBetweenPolls;
    if (!fast_ && !followProgress(passed))
        return false;
    if (pacer_.atIntervalCheck())
        return false;
    // Each bound is prepared once the walk has spent about what preparing it costs.
    const Bounds before = bounds_;
    if (bounds_ == Bounds::none && nodes_ >= nodesBeforeTail_ && !listTail())
        return false;
    if (bounds_ == Bounds::tailListed && Clock::now() >= reachableDue_ && !findReachableSums())
        return false;
    if (bounds_ != before && bestsize_ == unbeatable_) {
        passedToEnd_ = true;
        return false;
    }
    return true;
}

// Shows the progress steps made once `passed` orderings are behind, pumping after them.
bool ReducedWalk::followProgress(Count passed)
{
    return !showStepsUpTo(passed) || !pacer_.atProgressStep();
}

// True when the display moved on.
bool ReducedWalk::showStepsUpTo(Count passed)
{
    if (passed < nextStepAt_)
        return false;
    const std::uint64_t steps = position_.stepsAfter(passed);
    run_.progressSteps(steps - shownSteps_);
    shownSteps_ = steps;
    nextStepAt_ = position_.positionOfStep(steps + 1);
    return true;
}

// Lists the tail's subset sums, which bound every block below a deep enough prefix exactly,
// and finds the largest fill there can be when the head is small enough to enumerate. False
// when a stop came meanwhile.
bool ReducedWalk::listTail()
{
    bounds_ = Bounds::complete;
    const KeepGoing keepGoing = [this] { return !pacer_.atIntervalCheck(); };
    tail_ = SuffixSubsetSums::build(sizes_, std::min(filecount_, tuning_.widestListedTail), keepGoing);
    if (!tail_)
        return false;
    tailFirst_ = tail_->first();
    if (limit_ < 0)
        return true;
    if (tailFirst_ == 0) {
        unbeatable_ = tail_->largestAtMost(0, limit_);
        return true;
    }
    if (tailFirst_ <= tuning_.widestEnumeratedHead) {
        const auto largest = largestSubsetSumByHalves(sizes_, *tail_, limit_, keepGoing);
        if (largest)
            unbeatable_ = *largest;
        return largest.has_value();
    }
    // Too many files for the halves: the sums that every suffix reaches come next, when
    // their work stays within bounds and the walk has spent about as much without them.
    const std::uint64_t sums = static_cast<std::uint64_t>(limit_ / sizesDivisor(sizes_)) + 1;
    const std::uint64_t words = sums / 64 + 1;
    if (words > tuning_.largestBitsetWork / static_cast<std::uint64_t>(filecount_))
        return true;
    // About half a nanosecond per word of the bitset per file, two per sum recorded.
    const std::chrono::nanoseconds cost(words * static_cast<std::uint64_t>(filecount_) / 2 + sums * 2);
    reachableDue_ = Clock::now() + tuning_.timeBeforeReachableSums.value_or(cost);
    bounds_ = Bounds::tailListed;
    return true;
}

// The sums that every suffix reaches bound every block exactly, where one byte per sum fits;
// else a plain bitset gives at least the largest fill. False when a stop came meanwhile.
bool ReducedWalk::findReachableSums()
{
    bounds_ = Bounds::complete;
    const KeepGoing keepGoing = [this] { return !pacer_.atIntervalCheck(); };
    reachable_ = ReachableSums::build(sizes_, limit_, tuning_.largestReachableBytes, keepGoing);
    if (reachable_) {
        unbeatable_ = reachable_->largest();
        return true;
    }
    if (run_.breakRequested())
        return false;
    const auto largest = largestSubsetSumByBitset(sizes_, limit_, tuning_.largestBitsetBytes, keepGoing);
    if (largest)
        unbeatable_ = *largest;
    return largest || !run_.breakRequested();
}

} // namespace

void runReducedWalk(SearchRun &run, const ReducedWalkTuning &tuning)
{
    // Sums beyond 64 bits only arise from sparse files of exabytes; there the Extended sums
    // of the one-by-one walk round, and only that walk gives its own outcome.
    if (const auto exact = exactSumsFor(run)) {
        ReducedWalk(run, *exact, tuning).walk();
    } else {
        runLiteralWalk(run);
    }
}
