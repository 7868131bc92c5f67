// The lexicographic walk over every ordering, keeping the best fill.
//
// Each pass evaluates its ordering, but the fill only depends on the positions up to the
// first file that did not fit. The walk keeps the running sums of the fill's positions and
// refills only when the step to the next ordering changed one of those positions; otherwise
// the ordering's fill is the previous one and cannot be a new best.
#include "LiteralWalk.h"

#include "SearchSums.h"

#include <array>
#include <utility>

namespace {

template <bool fast, class Sums>
void walk(SearchRun &run, const Sums &sums)
{
    using Sum = typename Sums::Sum;
    const FileCatalogue &catalogue = run.catalogue();
    const int filecount = catalogue.filecount;

    // Position 0 holds the sentinel 0, smaller than every value; positions 1 to filecount a
    // permutation of 1 .. filecount. Value v stands for catalogue index v - 1.
    std::array<std::uint8_t, catalogueCapacity + 1> permutation{};
    std::array<Sum, catalogueCapacity + 1> sizeOfValue{};
    std::array<Sum, catalogueCapacity + 1> runningSum{}; // of positions 1..p, for p below the misfit
    for (int position = 0; position <= filecount; ++position)
        permutation[std::size_t(position)] = static_cast<std::uint8_t>(position);
    for (int value = 1; value <= filecount; ++value)
        sizeOfValue[std::size_t(value)] = Sums::size(catalogue.filesizes[std::size_t(value - 1)]);

    Sum fillsize = 0;
    Sum bestsize = 0;
    std::vector<std::uint8_t> bestfiles;
    bestfiles.reserve(std::size_t(filecount));

    int firstChanged = 1; // the first position that the last step of the walk changed
    int misfit = 1;       // the position of the first file that did not fit; 0 once all fit

    for (;;) {
        if (run.pumpThenCheckBreak())
            break;
        if constexpr (fast) {
            if (sums.beyondThreshold(fillsize))
                break;
        } else {
            run.countOrdering();
        }

        if (firstChanged <= misfit) {
            Sum sum = runningSum[std::size_t(firstChanged - 1)];
            int position = firstChanged;
            for (; position <= filecount; ++position) {
                const Sum next = sum + sizeOfValue[permutation[std::size_t(position)]];
                if (!sums.fits(next))
                    break;
                sum = next;
                runningSum[std::size_t(position)] = sum;
            }
            misfit = position > filecount ? 0 : position;
            fillsize = sum;
            if (fillsize > bestsize) {
                bestsize = fillsize;
                bestfiles.clear();
                for (int taken = 1; taken < position; ++taken)
                    bestfiles.push_back(static_cast<std::uint8_t>(permutation[std::size_t(taken)] - 1));
                if (sums.aboveInterimLevel(fillsize))
                    run.showInterim(static_cast<long double>(bestsize), bestfiles);
            }
        }

        // The lexicographic successor; the sentinel ends the first scan at position 0.
        int pivot = filecount - 1;
        while (permutation[std::size_t(pivot)] > permutation[std::size_t(pivot + 1)])
            --pivot;
        if (pivot == 0)
            break;
        int successor = filecount;
        while (permutation[std::size_t(successor)] <= permutation[std::size_t(pivot)])
            --successor;
        std::swap(permutation[std::size_t(pivot)], permutation[std::size_t(successor)]);
        for (int low = pivot + 1, high = filecount; low < high; ++low, --high)
            std::swap(permutation[std::size_t(low)], permutation[std::size_t(high)]);
        firstChanged = pivot;
    }
    run.finish(static_cast<long double>(bestsize), bestfiles);
}

template <class Sums>
void walkIn(SearchRun &run, const Sums &sums)
{
    if (run.fastmode())
        walk<true>(run, sums);
    else
        walk<false>(run, sums);
}

} // namespace

void runLiteralWalk(SearchRun &run)
{
    if (const auto exact = exactSumsFor(run))
        walkIn(run, *exact);
    else
        walkIn(run, extendedSumsFor(run));
}
