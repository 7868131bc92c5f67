// The lexicographic walk over every ordering, keeping the best fill.
//
// Each pass evaluates its ordering, but the fill only depends on the positions up to the
// first file that did not fit. The walk keeps the running sums of the fill's positions and
// refills only when the step to the next ordering changed one of those positions; otherwise
// the ordering's fill is the previous one and cannot be a new best.
//
// Between two general steps the last four positions run through their 24 arrangements in a
// fixed pattern, so those 23 steps are written out instead of searched for.
#include "engine/LiteralWalk.h"

#include "engine/SearchSums.h"

#include <array>
#include <type_traits>
#include <utility>

namespace {

// A permutation value: v stands for catalogue index v - 1, and 0 is the sentinel. Its own
// type, unlike a plain byte, cannot alias the run's counters, which can then stay in
// registers while the permutation changes.
enum class Value : std::uint8_t {};

template <bool fast, class Sums>
class LiteralWalker {
public:
    LiteralWalker(SearchRun &run, const Sums &sums) : run_(run), sums_(sums), filecount_(run.catalogue().filecount)
    {
        const FileCatalogue &catalogue = run.catalogue();
        for (int position = 0; position <= filecount_; ++position)
            permutation_[std::size_t(position)] = Value(position);
        for (int value = 1; value <= filecount_; ++value)
            sizeOfValue_[std::size_t(value)] = Sums::size(catalogue.filesizes[std::size_t(value - 1)]);
        bestfiles_.reserve(std::size_t(filecount_));
    }

    void walk()
    {
        if (filecount_ >= 4)
            walkInBlocks();
        else
            walkStepByStep();
        run_.finish(static_cast<long double>(bestsize_), bestfiles_);
    }

private:
    using Sum = typename Sums::Sum;
    static constexpr bool exactSums = std::is_integral_v<Sum>;

    Value &at(int position) { return permutation_[std::size_t(position)]; }

    void walkStepByStep()
    {
        std::uint64_t quiet = 0;
        int firstChanged = 1;
        do {
            if (!pass(quiet, firstChanged))
                return;
            firstChanged = generalStep(filecount_ - 1);
        } while (firstChanged != 0);
    }

    // Each block of 24 orderings starts with the last four positions ascending, a b c d, as
    // the first ordering and every general step leave them: a, b, c and d in turn stand
    // before the other three, which run through their six arrangements.
    void walkInBlocks()
    {
        const int n = filecount_;
        Value &fourthLast = at(n - 3);
        std::uint64_t quiet = 0;
        int firstChanged = 1;
        do {
            const Value a = fourthLast, b = at(n - 2), c = at(n - 1), d = at(n);
            if (!sixArrangements(quiet, firstChanged, b, c, d))
                return;
            fourthLast = b;
            if (!sixArrangements(quiet, n - 3, a, c, d))
                return;
            fourthLast = c;
            if (!sixArrangements(quiet, n - 3, a, b, d))
                return;
            fourthLast = d;
            if (!sixArrangements(quiet, n - 3, a, b, c))
                return;
            firstChanged = generalStep(n - 4);
        } while (firstChanged != 0);
    }

    // The last three positions as x y z, x z y, y x z, y z x, z x y, z y x (x < y < z).
    [[gnu::always_inline]] bool sixArrangements(std::uint64_t &quiet, int firstChanged, Value x, Value y, Value z)
    {
        const int n = filecount_;
        Value &first = at(n - 2);
        Value &second = at(n - 1);
        Value &third = at(n);
        first = x, second = y, third = z;
        if (!pass(quiet, firstChanged))
            return false;
        second = z, third = y;
        if (!pass(quiet, n - 1))
            return false;
        first = y, second = x, third = z;
        if (!pass(quiet, n - 2))
            return false;
        second = z, third = x;
        if (!pass(quiet, n - 1))
            return false;
        first = z, second = x, third = y;
        if (!pass(quiet, n - 2))
            return false;
        second = y, third = x;
        return pass(quiet, n - 1);
    }

    // One pass over the ordering now in place, whose positions from `firstChanged` on may
    // differ from the previous one. False when the walk ends before evaluating it.
    [[gnu::always_inline]] bool pass(std::uint64_t &quiet, int firstChanged)
    {
        if (run_.openPass(quiet))
            return false;
        if constexpr (fast) {
            if (sums_.beyondThreshold(fillsize_))
                return false;
        }
        if (firstChanged <= misfit_)
            refill(firstChanged);
        return true;
    }

    [[gnu::noinline]] void refill(int firstChanged)
    {
        Sum sum = runningSum_[std::size_t(firstChanged - 1)];
        int position = firstChanged;
        for (; position <= filecount_; ++position) {
            const Sum next = sum + sizeOfValue_[std::size_t(at(position))];
            if (!sums_.fits(next))
                break;
            sum = next;
            runningSum_[std::size_t(position)] = sum;
        }
        // Once every file fits, exact sums are the same in every ordering; Extended sums beyond
        // 64 bits round, so another order of the same files may come to a larger one.
        misfit_ = position <= filecount_ ? position : exactSums ? 0 : filecount_;
        fillsize_ = sum;
        if (fillsize_ > bestsize_) {
            bestsize_ = fillsize_;
            bestfiles_.clear();
            for (int taken = 1; taken < position; ++taken)
                bestfiles_.push_back(static_cast<std::uint8_t>(std::uint8_t(at(taken)) - 1));
            if (sums_.aboveInterimLevel(fillsize_))
                run_.showInterim(static_cast<long double>(bestsize_), bestfiles_);
        }
    }

    // The lexicographic successor, its pivot searched from `pivot` down; the sentinel ends
    // the search at position 0. Returns the first changed position, 0 after the last ordering.
    int generalStep(int pivot)
    {
        while (at(pivot) > at(pivot + 1))
            --pivot;
        if (pivot == 0)
            return 0;
        int successor = filecount_;
        while (at(successor) <= at(pivot))
            --successor;
        std::swap(at(pivot), at(successor));
        for (int low = pivot + 1, high = filecount_; low < high; ++low, --high)
            std::swap(at(low), at(high));
        return pivot;
    }

    SearchRun &run_;
    const Sums sums_;
    const int filecount_;

    // Position 0 holds the sentinel, smaller than every value; positions 1 to filecount a
    // permutation of the values 1 to filecount.
    std::array<Value, catalogueCapacity + 1> permutation_{};
    std::array<Sum, catalogueCapacity + 1> sizeOfValue_{};
    std::array<Sum, catalogueCapacity + 1> runningSum_{}; // of positions 1..p, for p below misfit_

    // Position of the first file that did not fit, from which on a change leaves the fill
    // as it is; 0 when no change can alter it.
    int misfit_ = 1;
    Sum fillsize_ = 0;
    Sum bestsize_ = 0;
    std::vector<std::uint8_t> bestfiles_;
};

template <class Sums>
void walkWith(SearchRun &run, const Sums &sums)
{
    if (run.fastmode())
        LiteralWalker<true, Sums>(run, sums).walk();
    else
        LiteralWalker<false, Sums>(run, sums).walk();
}

} // namespace

void runLiteralWalk(SearchRun &run)
{
    if (const auto exact = exactSumsFor(run))
        walkWith(run, *exact);
    else
        walkWith(run, extendedSumsFor(run));
}
