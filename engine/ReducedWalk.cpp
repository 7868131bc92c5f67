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
// - Below P, whose last index is l, every fill is P and some of the files after l. A block is
//   passed when the bounds show that no set of those files lifts P above the best within
//   the limit.
// - The block of P followed by a file c is passed when a file j of the same size lies between
//   l and c: swapping j and c in any ordering of that block gives an ordering of the block of
//   P followed by j, which comes earlier and has the same sizes in the same places, so the
//   same fill. No ordering below P followed by c is then a strict new best, and in fast mode
//   the earlier one would have ended the walk.
// - A few of the blocks that the reach of the suffixes rules out are gone through all the same,
//   to measure what ruling such blocks out saves; as they hold no fill above the best, going
//   through them shows nothing, and the walk leaves each after so many checks.
// - Once the best equals the largest fill there can be, the rest is passed.
// The position in the walk is the sum of the passed blocks in the factorial number system,
// so the progress display shows the share of the walk that lies behind.
#include "engine/ReducedWalk.h"

#include "engine/LiteralWalk.h"
#include "engine/PumpPacer.h"
#include "engine/SearchSums.h"
#include "engine/WalkPosition.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <vector>

namespace {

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
    WalkBounds::Answer mayImprove(Sum sum, int rest, int firstUnused) const;
    WalkBounds::Answer additionCanImprove(Sum sum, int rest) const;
    bool measuring() const { return measuredUntil_ != notMeasuring; }
    bool evaluate(int depth, Sum sum, Count start);
    bool poll(Count passed);
    bool followProgress(Count passed);
    bool showStepsUpTo(Count passed);

    SearchRun &run_;
    const ExactSums sums_;
    const int checksBetweenPolls_;
    const std::uint64_t measuredChecks_;
    const bool fast_;
    const int filecount_;
    const std::vector<Sum> sizes_;
    std::vector<Sum> sizesFrom_;      // sum of sizes_[i ..]
    std::vector<Sum> smallestFrom_;   // smallest of sizes_[i ..]
    std::vector<int> sameSizeBefore_; // the last index before i with the same size, or -1
    const Sum limit_;                 // a fill fits when its sum is at most this
    WalkBounds bounds_;

    static constexpr std::uint64_t notMeasuring = UINT64_MAX;
    std::uint64_t checks_ = 0;                   // prefixes and children looked at, for what the bounds save
    std::uint64_t measuredUntil_ = notMeasuring; // where a block gone through to measure a bound ends
    Sum bestsize_ = 0;
    std::vector<std::uint8_t> bestfiles_;
    std::array<std::uint8_t, catalogueCapacity> prefix_{};
    bool passedToEnd_ = false;

    WalkPosition position_;
    std::uint64_t shownSteps_ = 0;
    Count nextStepAt_;
    PumpPacer pacer_;
    int untilPoll_;
    const Clock::time_point started_;
};

ReducedWalk::ReducedWalk(SearchRun &run, const ExactSums &sums, const ReducedWalkTuning &tuning)
    : run_(run), sums_(sums), checksBetweenPolls_(tuning.checksBetweenPolls),
      measuredChecks_(tuning.bounds.measuredChecks), fast_(run.fastmode()), filecount_(run.catalogue().filecount),
      sizes_(catalogueSizes(run.catalogue())), limit_(sums.fitLimit),
      bounds_(sizes_, limit_, run.maxsize(), tuning.bounds), position_(filecount_, run.stepLimit()),
      nextStepAt_(position_.positionOfStep(1)), pacer_(run), untilPoll_(tuning.checksBetweenPolls),
      started_(Clock::now())
{
    sizesFrom_.assign(std::size_t(filecount_) + 1, 0);
    smallestFrom_.assign(std::size_t(filecount_) + 1, std::numeric_limits<Sum>::max());
    for (int index = filecount_ - 1; index >= 0; --index) {
        const auto i = std::size_t(index);
        sizesFrom_[i] = sizesFrom_[i + 1] + sizes_[i];
        smallestFrom_[i] = std::min(smallestFrom_[i + 1], sizes_[i]);
    }
    sameSizeBefore_.assign(std::size_t(filecount_), -1);
    for (int index = 1; index < filecount_; ++index) {
        const auto i = std::size_t(index);
        for (int before = index - 1; before >= 0; --before)
            if (sizes_[std::size_t(before)] == sizes_[i]) {
                sameSizeBefore_[i] = before;
                break;
            }
    }
}

void ReducedWalk::walk()
{
    // A stop asked for before the first ordering, and a negative fast-mode threshold that
    // the empty fill already exceeds, both end the walk before anything is evaluated.
    const bool endsAtOnce = run_.breakRequested() || (fast_ && sums_.beyondThreshold(0));
    if (!endsAtOnce) {
        // The walk may also end early with everything passed (nothing can change any more).
        if (bestsize_ >= bounds_.unbeatable() || visit(0, 0, -1, 0, 0))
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
    if (--untilPoll_ <= 0 && !poll(start))
        return false;
    ++checks_;
    const bool isFill = firstUnused == filecount_ || !sums_.fits(sum + sizes_[std::size_t(firstUnused)]);
    const bool improves = isFill && sum > bestsize_;
    if (improves && !evaluate(depth, sum, start))
        return false;
    // The parent looked at what can follow this prefix, unless the best has moved since.
    if (improves || depth == 0) {
        const WalkBounds::Answer answer = additionCanImprove(sum, last + 1);
        if (!answer || answer.measuring)
            return true;
    }
    const Count block = position_.blockSize(depth);
    for (int next = last + 1; next < filecount_; ++next, ++checks_) {
        const Count childStart = start + static_cast<Count>(next - depth) * block;
        if (--untilPoll_ <= 0 && !poll(childStart))
            return false;
        if (checks_ >= measuredUntil_)
            return true; // a block gone through to measure a bound: enough seen
        const auto i = std::size_t(next);
        if (sum + sizesFrom_[i] <= bestsize_ || sum + smallestFrom_[i] > limit_)
            break; // no block from here on fills more than the best, or takes another file
        if (sameSizeBefore_[i] > last)
            continue; // the same sizes come earlier below the file before it
        const Sum child = sum + sizes_[i];
        const int childUnused = firstUnused == next ? next + 1 : firstUnused;
        if (child > limit_)
            continue;
        const WalkBounds::Answer answer = mayImprove(child, next + 1, childUnused);
        // One measurement at a time: within one, a block to measure is simply passed.
        if (!answer || (answer.measuring && measuring()))
            continue;
        prefix_[std::size_t(depth)] = static_cast<std::uint8_t>(next);
        if (!answer.measuring) {
            if (!visit(depth + 1, child, next, childUnused, childStart))
                return false;
            continue;
        }
        // The bound showed that nothing below beats the best: going through it shows nothing.
        const std::uint64_t checksBefore = checks_;
        measuredUntil_ = checks_ + measuredChecks_;
        const bool going = visit(depth + 1, child, next, childUnused, childStart);
        measuredUntil_ = notMeasuring;
        bounds_.measured(checks_ - checksBefore);
        if (!going)
            return false;
    }
    return true;
}

// Whether the block below a prefix of `sum`, whose last index is rest - 1, may hold a fill
// above the best: the prefix itself, or the prefix with files from `rest` on.
WalkBounds::Answer ReducedWalk::mayImprove(Sum sum, int rest, int firstUnused) const
{
    const bool isFill = firstUnused == filecount_ || !sums_.fits(sum + sizes_[std::size_t(firstUnused)]);
    if (isFill && sum > bestsize_)
        return {true};
    return additionCanImprove(sum, rest);
}

WalkBounds::Answer ReducedWalk::additionCanImprove(Sum sum, int rest) const
{
    if (rest >= filecount_)
        return {};
    if (sum > bestsize_)
        return {smallestFrom_[std::size_t(rest)] <= limit_ - sum};
    return bounds_.anyAddition(rest, sum, bestsize_);
}

// The ordering at `start` has the prefix as its fill, which beats the best.
bool ReducedWalk::evaluate(int depth, Sum sum, Count start)
{
    if (!fast_ && !followProgress(start + 1))
        return false;
    if (run_.breakRequested())
        return false;
    bestsize_ = sum;
    bestfiles_.assign(prefix_.begin(), prefix_.begin() + depth);
    if (sums_.aboveInterimLevel(sum))
        run_.showInterim(static_cast<long double>(sum), bestfiles_);
    if (pacer_.atNewBest())
        return false;
    if (fast_ && sums_.beyondThreshold(sum))
        return false;
    if (bestsize_ == bounds_.unbeatable()) {
        passedToEnd_ = true;
        return false;
    }
    return true;
}

bool ReducedWalk::poll(Count passed)
{
    untilPoll_ = checksBetweenPolls_;
    if (!fast_ && !followProgress(passed))
        return false;
    if (pacer_.atIntervalCheck())
        return false;
    const KeepGoing keepGoing = [this] { return !pacer_.atIntervalCheck(); };
    if (!bounds_.invest(Clock::now() - started_, checks_, keepGoing))
        return false;
    if (bestsize_ == bounds_.unbeatable()) {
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

} // namespace

void runReducedWalk(SearchRun &run, const ReducedWalkTuning &tuning)
{
    // Sums beyond 64 bits only arise from sparse files of exabytes; there the Extended sums
    // of the one-by-one walk round, and only that walk gives its own outcome. Its progress
    // steps then lie ages apart, so it pumps by the clock too, as the reduced walk does.
    if (const auto exact = exactSumsFor(run)) {
        ReducedWalk(run, *exact, tuning).walk();
    } else {
        run.pumpAtLeastEvery(std::chrono::milliseconds(100));
        runLiteralWalk(run);
    }
}
