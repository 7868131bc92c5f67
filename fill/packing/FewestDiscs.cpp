// Each stage runs only while the best plan stays above the lower bound, and each start that
// cannot beat the best so far is given up as soon as it holds more discs.
#include "fill/packing/FewestDiscs.h"

#include "fill/packing/DiscCountBounds.h"
#include "fill/packing/DiscElimination.h"
#include "fill/packing/DiscExchange.h"
#include "fill/packing/DiscReduction.h"
#include "fill/packing/FitDecreasing.h"
#include "fill/packing/FullestFirst.h"
#include "fill/packing/OneDiscFewer.h"
#include "fill/packing/PairedDiscs.h"
#include "fill/packing/PatternDive.h"
#include "fill/packing/PatternLpBound.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t boundEvery = 64; // discs between two checks of the bound on the items left

// Disc after disc, each the fullest fill of the items left, with its proof; with `largestFirst`,
// each disc takes the largest item left before the fullest fill of its room. Empty once more
// than `mostDiscs` discs are needed or `keepGoing` says no.
std::vector<OrderedDisc> discAfterDisc(std::span<const std::int64_t> descending, std::int64_t capacity,
                                       bool largestFirst, const PackingTunables &tunables,
                                       const FullestSubsetLimits &limits, const KeepGoing &keepGoing, int mostDiscs,
                                       FullestFirst::Proof proof)
{
    FullestFirst fullest(descending, tunables);
    std::vector<OrderedDisc> discs;
    const SubsetSearchWatch watch{keepGoing, {}};
    while (!fullest.done()) {
        if (static_cast<int>(discs.size()) >= mostDiscs || !keepGoing())
            return {};
        // Now and then, the discs the items left need at least: given up early where that is
        // more than allowed.
        if (discs.size() % boundEvery == boundEvery - 1 &&
            static_cast<std::int64_t>(discs.size()) +
                    discCountBounds(fullest.leftSizeCounts(), capacity, tunables, 0).best() >
                mostDiscs)
            return {};
        std::int64_t room = capacity;
        int first = -1;
        if (largestFirst) {
            first = fullest.firstLeft();
            fullest.take(std::span(&first, 1));
            room -= descending[std::size_t(first)];
        }
        FullestSubset best = fullest.fill(room, limits, watch, proof);
        fullest.take(best.members);
        OrderedDisc disc{std::move(best.members), best.sum, best.upperBound, best.plainBound};
        if (first >= 0) {
            disc.items.push_back(first);
            std::sort(disc.items.begin(), disc.items.end());
            disc.fill += descending[std::size_t(first)];
            disc.upperBound = disc.plainBound = capacity; // nothing proven of the disc as a whole
        }
        discs.push_back(std::move(disc));
    }
    return discs;
}

// The discs that some plan with the fewest discs holds, and the rest first-fit or best-fit
// decreasing, brought to fewer discs by trades. Raises `lower` by the bound on the rest.
Packing reducedAndTraded(std::span<const std::int64_t> descending, std::int64_t capacity, int wanted,
                         const PackingTunables &tunables, int &lower, const KeepGoing &keepGoing)
{
    const ReducedDiscs reduced = reduceDiscs(descending, capacity);
    Packing plan{reduced.fixed};
    if (reduced.rest.empty()) {
        lower = std::max(lower, plan.discCount());
        return plan;
    }
    std::vector<std::int64_t> rest;
    for (const int item : reduced.rest)
        rest.push_back(descending[std::size_t(item)]);
    const int fixed = reduced.fixedCount();
    lower = std::max(lower, fixed + discCountBounds(rest, capacity, tunables, wanted - fixed).best());
    Packing firstFit = firstFitDecreasing(rest, capacity);
    Packing bestFit = bestFitDecreasing(rest, capacity);
    ExchangeEffort effort;
    const Packing traded =
        exchangeIntoFewerDiscs(rest, capacity, firstFit.discCount() <= bestFit.discCount() ? firstFit : bestFit,
                               lower - fixed, tunables, effort, keepGoing);
    for (const DiscItems &disc : traded.discs) {
        DiscItems items;
        for (const int at : disc)
            items.push_back(reduced.rest[std::size_t(at)]);
        plan.discs.push_back(std::move(items));
    }
    return plan;
}

Packing packingOf(const std::vector<OrderedDisc> &discs)
{
    Packing packing;
    for (const OrderedDisc &disc : discs)
        packing.discs.push_back(disc.items);
    return packing;
}

} // namespace

FewestDiscs fewestDiscs(std::span<const std::int64_t> descending, std::int64_t capacity,
                        const PackingTunables &tunables, const FullestSubsetLimits &limits,
                        const FewestDiscsWatch &watch, FullestFirst::Proof proof)
{
    FewestDiscs result;
    if (descending.empty())
        return result;
    const KeepGoing &keepGoing = watch.keepGoing;
    int lower = discCountBounds(descending, capacity, tunables, 0).best();
    Packing best;
    std::vector<OrderedDisc> sequential; // disc after disc fullest, with its bounds, while it is the best
    const auto report = [&] {
        if (watch.progress)
            watch.progress(best.discCount(), lower);
    };
    const auto consider = [&](Packing plan) {
        if (!plan.discs.empty() && (best.discs.empty() || plan.discCount() < best.discCount())) {
            best = std::move(plan);
            sequential.clear();
            report();
        }
    };

    if (std::optional<Packing> paired = pairedDiscs(descending, capacity)) {
        lower = paired->discCount(); // exact
        consider(std::move(*paired));
    } else {
        // Best fit is kept where it needs fewer discs; the other plan goes at once.
        consider(firstFitDecreasing(descending, capacity));
        consider(bestFitDecreasing(descending, capacity));
        // Disc after disc fullest is kept where it needs no more discs: its order is the one
        // wanted, and its discs are proven already.
        std::vector<OrderedDisc> fullest =
            discAfterDisc(descending, capacity, false, tunables, limits, keepGoing, best.discCount(), proof);
        if (!fullest.empty()) {
            best = packingOf(fullest);
            sequential = std::move(fullest);
            report();
        }
        if (best.discCount() > lower)
            consider(packingOf(
                discAfterDisc(descending, capacity, true, tunables, limits, keepGoing, best.discCount() - 1, proof)));
        if (best.discCount() > lower && keepGoing()) {
            lower = std::max(lower, discCountBounds(descending, capacity, tunables, best.discCount()).best());
            report();
        }
        // The exact search for one disc fewer, within a share of its steps; first a small share,
        // which settles small sets at once, then after the improvement the rest.
        std::int64_t stepsLeft = tunables.exactSteps;
        // Where one disc fewer is still above the bound, a plan at the bound is looked for first
        // with half the steps: its room for waste is the least, so its search is the narrowest.
        const auto searchExactly = [&](std::int64_t steps) {
            steps = std::min(steps, stepsLeft);
            bool boundOpen = true;
            while (best.discCount() > lower && steps > 0 && keepGoing()) {
                const bool atBound = boundOpen && best.discCount() - 1 > lower;
                const int discs = atBound ? lower : best.discCount() - 1;
                const FewerDiscsAnswer answer =
                    packIntoDiscs(descending, capacity, discs, atBound ? steps / 2 : steps, keepGoing);
                steps -= answer.steps;
                stepsLeft -= answer.steps;
                if (answer.verdict == Verdict::fits) {
                    consider(answer.packing);
                } else if (answer.verdict == Verdict::cannot) {
                    lower = discs + 1;
                    report();
                } else if (atBound) {
                    boundOpen = false;
                } else {
                    break;
                }
            }
        };
        searchExactly(tunables.exactSteps / 16);
        // The LP's bound and the plan read off it, after the short exact search that settles
        // the easy ones.
        PatternLpEffort lpEffort;
        lpEffort.work = tunables.lpWork;
        // A relaxation that its work could not solve does not lead a dive either.
        bool relaxationSpent = false;
        if (best.discCount() > lower && keepGoing()) {
            const PatternLpBound relaxed =
                patternLpBound(distinctSizes(descending), capacity, best.discCount(), lpEffort, keepGoing, lower);
            relaxationSpent = relaxed.spent;
            if (relaxed.bound > lower) {
                lower = relaxed.bound;
                report();
            }
        }
        if (best.discCount() > lower && tunables.diveSolves > 0 && !relaxationSpent && keepGoing()) {
            PatternLpEffort effort = lpEffort;
            effort.solves = static_cast<int>(std::min<std::int64_t>(
                tunables.diveSolves * std::int64_t(descending.size()), std::numeric_limits<int>::max()));
            if (std::optional<Packing> dived =
                    patternDive(descending, capacity, lower, best.discCount() - 1, effort, keepGoing))
                consider(std::move(*dived));
        }
        if (best.discCount() > lower && keepGoing()) {
            EliminationEffort effort;
            Packing fewer = eliminateDiscs(descending, capacity, best, lower, tunables, effort, keepGoing);
            if (fewer.discCount() < best.discCount())
                consider(std::move(fewer));
        }
        // Where the improvement reaches the bound alone, its plan stays as it was: trades give
        // other plans of as many discs, whose order proves other discs fullest.
        if (best.discCount() > lower && keepGoing()) {
            const int before = lower;
            consider(reducedAndTraded(descending, capacity, best.discCount(), tunables, lower, keepGoing));
            if (lower > before)
                report();
        }
        searchExactly(stepsLeft);
    }
    result.discs = sequential.empty()
                       ? orderByFill(descending, capacity, best, tunables, limits, {keepGoing, {}}, proof)
                       : sortedByFill(std::move(sequential));
    result.lowerBound = lower;
    return result;
}
