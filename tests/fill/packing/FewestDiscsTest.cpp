// The fewest discs against enumeration on small sets of every shape: the count, what is claimed
// of it and of each disc, the lower bounds, the exact search and the starts, with the defaults
// and with tunables drawn from their ranges.
#include "fill/packing/FewestDiscs.h"
#include "fill/packing/DiscCountBounds.h"
#include "fill/packing/DiscExchange.h"
#include "fill/packing/DiscReduction.h"
#include "fill/packing/FitDecreasing.h"
#include "fill/packing/FullestByUnits.h"
#include "fill/packing/FullestFirst.h"
#include "fill/packing/OneDiscFewer.h"
#include "fill/packing/PairedDiscs.h"
#include "tests/fill/packing/FewestDiscsOracle.h"
#include "tests/support/DrawnTuning.h"
#include "tests/support/SubsetSumOracle.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

const KeepGoing going = [] { return true; };

// Every item once, every disc within the capacity and not empty.
void expectPacking(const Packing &packing, std::span<const std::int64_t> sizes, std::int64_t capacity)
{
    std::vector<int> seen;
    for (const DiscItems &disc : packing.discs) {
        EXPECT_FALSE(disc.empty());
        EXPECT_LE(loadOf(disc, sizes), capacity);
        seen.insert(seen.end(), disc.begin(), disc.end());
    }
    std::sort(seen.begin(), seen.end());
    std::vector<int> every(sizes.size());
    std::iota(every.begin(), every.end(), 0);
    EXPECT_EQ(seen, every);
}

struct SmallCase {
    std::vector<std::int64_t> sizes;
    std::int64_t capacity;
    int fewest;

    // What a failing check names the case by.
    std::string name() const { return testing::PrintToString(sizes) + " onto " + std::to_string(capacity); }
};

std::vector<SmallCase> smallCases(std::uint64_t seed, int count)
{
    std::mt19937_64 random(seed);
    std::vector<SmallCase> cases;
    for (int trial = 0; trial < count; ++trial) {
        const std::int64_t capacity = std::vector<std::int64_t>{100, 1000, 4700372992, 20000}[std::size_t(trial % 4)];
        const std::vector<std::int64_t> sizes = randomSizes(random, std::size_t(1 + trial % 14), capacity, trial % 15);
        cases.push_back({sizes, capacity, fewestDiscsByEnumeration(sizes, capacity)});
    }
    return cases;
}

TEST(FewestDiscs, LowerBoundsNeverExceedTheFewest)
{
    for (const SmallCase &small : smallCases(41, 600)) {
        SCOPED_TRACE(small.name());
        // Asked for more than any count, every bound is computed.
        const DiscCountBounds bounds = discCountBounds(small.sizes, small.capacity, {}, 1000);
        EXPECT_LE(bounds.total, small.fewest);
        EXPECT_LE(bounds.martelloToth, small.fewest);
        EXPECT_LE(bounds.dualFeasible, small.fewest);
        EXPECT_GE(bounds.martelloToth, bounds.total);
    }
}

TEST(FewestDiscs, CountEqualsEnumerationAndIsProvenMinimal)
{
    for (const SmallCase &small : smallCases(42, 600)) {
        SCOPED_TRACE(small.name());
        const FewestDiscs fewest = fewestDiscs(small.sizes, small.capacity, {}, {}, {going, {}});
        EXPECT_EQ(static_cast<int>(fewest.discs.size()), small.fewest);
        EXPECT_TRUE(fewest.minimal());
    }
}

// Whatever the tunables, the plan holds every item, claims no more than is true, and never has
// fewer discs than enumeration says are needed.
TEST(FewestDiscs, AnyTunablesGiveValidPlansAndTrueClaims)
{
    std::mt19937_64 random(43);
    for (const SmallCase &small : smallCases(44, 400)) {
        // Efforts up to a million steps: the small ones are where a search gives up early.
        const PackingTunables tunables = drawnTuning(random, packingTunableRanges, std::uint64_t(1) << 20);
        SCOPED_TRACE(small.name() + ", tunables " + describeTuning(tunables, packingTunableRanges));
        const FewestDiscs fewest = fewestDiscs(small.sizes, small.capacity, tunables, {}, {going, {}});
        Packing packing;
        for (const OrderedDisc &disc : fewest.discs) {
            packing.discs.push_back(disc.items);
            EXPECT_TRUE(std::is_sorted(disc.items.begin(), disc.items.end()));
            EXPECT_EQ(disc.fill, loadOf(disc.items, small.sizes));
        }
        expectPacking(packing, small.sizes, small.capacity);
        EXPECT_GE(static_cast<int>(fewest.discs.size()), small.fewest);
        EXPECT_LE(fewest.lowerBound, small.fewest);
        EXPECT_EQ(fewest.minimal(), static_cast<int>(fewest.discs.size()) == fewest.lowerBound);
        // Fullest first; each disc's bound holds for the items on it and after it.
        std::vector<std::int64_t> after;
        for (std::size_t at = fewest.discs.size(); at-- > 0;) {
            const OrderedDisc &disc = fewest.discs[at];
            for (const int item : disc.items)
                after.push_back(small.sizes[std::size_t(item)]);
            EXPECT_GE(disc.upperBound, fullestByEnumeration(after, small.capacity)) << "disc " << at + 1;
            EXPECT_GE(disc.upperBound, disc.fill);
            if (at > 0) {
                EXPECT_GE(fewest.discs[at - 1].fill, disc.fill);
            }
        }
    }
}

TEST(FewestDiscs, ExactSearchAnswersWhetherSoManyDiscsHoldTheItems)
{
    for (const SmallCase &small : smallCases(45, 400)) {
        SCOPED_TRACE(small.name());
        for (const int discs : {small.fewest - 1, small.fewest}) {
            const FewerDiscsAnswer answer =
                packIntoDiscs(small.sizes, small.capacity, discs, std::int64_t(1) << 30, going);
            EXPECT_EQ(answer.verdict, discs >= small.fewest ? Verdict::fits : Verdict::cannot) << discs << " discs";
            if (answer.verdict == Verdict::fits) {
                expectPacking(answer.packing, small.sizes, small.capacity);
                EXPECT_LE(answer.packing.discCount(), discs);
            }
        }
        const FewerDiscsAnswer stopped = packIntoDiscs(small.sizes, small.capacity, small.fewest, 1, going);
        EXPECT_NE(stopped.verdict, Verdict::cannot); // an exhausted search proves nothing
    }
}

TEST(FewestDiscs, StartsPlaceEveryItemAndPairsAreExactWhereNoThreeFit)
{
    for (const SmallCase &small : smallCases(46, 600)) {
        SCOPED_TRACE(small.name());
        const Packing firstFit = firstFitDecreasing(small.sizes, small.capacity);
        const Packing bestFit = bestFitDecreasing(small.sizes, small.capacity);
        expectPacking(firstFit, small.sizes, small.capacity);
        expectPacking(bestFit, small.sizes, small.capacity);
        EXPECT_GE(firstFit.discCount(), small.fewest);
        EXPECT_GE(bestFit.discCount(), small.fewest);
        const std::size_t count = small.sizes.size();
        const bool threeFit =
            count >= 3 && small.sizes[count - 1] + small.sizes[count - 2] + small.sizes[count - 3] <= small.capacity;
        const std::optional<Packing> paired = pairedDiscs(small.sizes, small.capacity);
        ASSERT_EQ(paired.has_value(), !threeFit);
        if (paired) {
            expectPacking(*paired, small.sizes, small.capacity);
            EXPECT_EQ(paired->discCount(), small.fewest);
        }
    }
}

// First fit in any order grows its tree of discs' rooms as discs open: it must open exactly the
// discs that a plain scan of every disc opens, also where each item takes a disc of its own or
// fills one whole.
TEST(FewestDiscs, FirstFitInAnyOrderOpensTheDiscsAPlainScanOpens)
{
    std::mt19937_64 random(61);
    const auto scanned = [](std::span<const std::int64_t> sizes, std::int64_t capacity) {
        std::vector<std::int64_t> loads;
        Packing packing;
        for (std::size_t item = 0; item < sizes.size(); ++item) {
            std::size_t disc = 0;
            while (disc < loads.size() && loads[disc] + sizes[item] > capacity)
                ++disc;
            if (disc == loads.size()) {
                loads.push_back(0);
                packing.discs.emplace_back();
            }
            loads[disc] += sizes[item];
            packing.discs[disc].push_back(static_cast<int>(item));
        }
        return packing;
    };
    constexpr std::int64_t capacity = 1000;
    for (int trial = 0; trial < 300; ++trial) {
        const int count = 1 + static_cast<int>(random() % 200);
        const std::int64_t low = std::vector<std::int64_t>{1, 501, 1000, 1, 300}[std::size_t(trial % 5)];
        const std::int64_t high = std::vector<std::int64_t>{20, 1000, 1000, 1000, 520}[std::size_t(trial % 5)];
        std::vector<std::int64_t> sizes;
        for (int item = 0; item < count; ++item)
            sizes.push_back(std::uniform_int_distribution<std::int64_t>(low, high)(random));
        if (trial % 3 == 1)
            std::sort(sizes.begin(), sizes.end());
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << count << " items in [" << low << ", " << high
                                        << "]");
        const Packing packing = firstFit(sizes, capacity);
        expectPacking(packing, sizes, capacity);
        EXPECT_EQ(packing.discs, scanned(sizes, capacity).discs);
    }
}

// The discs set apart hold every item once with the rest, each fits, and with the fewest discs
// for the rest they make the fewest for all.
TEST(FewestDiscs, ReductionSetsApartOnlyDiscsOfAPlanWithTheFewest)
{
    int setApart = 0;
    for (const SmallCase &small : smallCases(51, 600)) {
        SCOPED_TRACE(small.name());
        const ReducedDiscs reduced = reduceDiscs(small.sizes, small.capacity);
        Packing packing{reduced.fixed};
        EXPECT_TRUE(std::is_sorted(reduced.rest.begin(), reduced.rest.end()));
        std::vector<std::int64_t> rest;
        for (const int item : reduced.rest) {
            packing.discs.push_back({item});
            rest.push_back(small.sizes[std::size_t(item)]);
        }
        expectPacking(packing, small.sizes, small.capacity);
        EXPECT_EQ(reduced.fixedCount() + fewestDiscsByEnumeration(rest, small.capacity), small.fewest);
        setApart += reduced.fixedCount();
    }
    EXPECT_GT(setApart, 600);
}

// From first-fit decreasing, the trades give a plan that holds every item, with no more discs
// than the start and no fewer than needed.
TEST(FewestDiscs, TradesGivePlansOfEveryItemWithinTheStartsDiscs)
{
    PackingTunables tunables;
    tunables.exchangeSteps = std::int64_t(1) << 14;
    for (const SmallCase &small : smallCases(52, 400)) {
        SCOPED_TRACE(small.name());
        const Packing start = firstFitDecreasing(small.sizes, small.capacity);
        ExchangeEffort effort;
        const Packing traded = exchangeIntoFewerDiscs(small.sizes, small.capacity, start, 1, tunables, effort, going);
        expectPacking(traded, small.sizes, small.capacity);
        EXPECT_LE(traded.discCount(), start.discCount());
        EXPECT_GE(traded.discCount(), small.fewest);
    }
}

// Twelve sizes that fill three discs but for 1,034 bytes in all. Where the exact search cannot
// run (given no steps here, as on a thousand items), taking discs apart ends on four; trading
// items between discs finds three.
TEST(FewestDiscs, TradesFindTheFewestWhereTakingDiscsApartDoesNot)
{
    const std::vector<std::int64_t> sizes{38699, 34713, 30018, 29575, 26024, 25304,
                                          22961, 22110, 21355, 17712, 15315, 15180};
    PackingTunables tunables;
    tunables.exactSteps = 0;
    const FewestDiscs fewest = fewestDiscs(sizes, 100000, tunables, {}, {going, {}});
    EXPECT_EQ(fewest.discs.size(), 3U);
    EXPECT_TRUE(fewest.minimal());
    tunables.exchangeSteps = 0;
    tunables.diveSolves = 0; // the plan read off the pattern LP finds 3 too
    EXPECT_EQ(fewestDiscs(sizes, 100000, tunables, {}, {going, {}}).discs.size(), 4U);
}

// Disc after disc with the pools' tunables drawn from their ranges: every fill within its room,
// each claimed bound true for the items left, and nothing to fill once every item is taken.
TEST(FewestDiscs, DiscAfterDiscFillsAreBoundedTruly)
{
    std::mt19937_64 random(48);
    for (const SmallCase &small : smallCases(49, 300)) {
        const PackingTunables tunables = drawnTuning(random, packingTunableRanges, std::uint64_t(1) << 20);
        SCOPED_TRACE(small.name() + ", tunables " + describeTuning(tunables, packingTunableRanges));
        FullestFirst fullest(small.sizes, tunables);
        std::vector<std::int64_t> left = small.sizes;
        while (!fullest.done()) {
            const FullestSubset fill = fullest.fill(small.capacity, {}, {going, {}});
            ASSERT_FALSE(fill.members.empty());
            EXPECT_EQ(fill.sum, loadOf(fill.members, small.sizes));
            EXPECT_LE(fill.sum, small.capacity);
            EXPECT_GE(fill.upperBound, fullestByEnumeration(left, small.capacity));
            fullest.take(fill.members);
            left.clear();
            for (const int item : fullest.left())
                left.push_back(small.sizes[std::size_t(item)]);
        }
        const FullestSubset nothing = fullest.fill(small.capacity, {}, {going, {}});
        EXPECT_TRUE(nothing.members.empty());
        EXPECT_EQ(nothing.sum, 0);
    }
}

// Sizes of whole units plus a little: the fill by units never passes the capacity, sums its
// members, and where it says proven, no subset is fuller.
TEST(FewestDiscs, FillByUnitsIsProvenOnlyWhereNothingIsFuller)
{
    std::mt19937_64 random(50);
    int proven = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const std::int64_t capacity = std::uniform_int_distribution<std::int64_t>(500, 8000)(random);
        std::int64_t unit = 1;
        while (capacity / unit > 16)
            unit *= 2;
        std::vector<std::int64_t> sizes;
        for (int item = 0; item < 1 + trial % 14; ++item)
            sizes.push_back(std::uniform_int_distribution<std::int64_t>(1, 6)(random) * unit +
                            std::uniform_int_distribution<std::int64_t>(0, unit / 16)(random));
        SCOPED_TRACE(testing::PrintToString(sizes) + " into " + std::to_string(capacity));
        const std::optional<UnitsFill> fill = fullestByUnits(sizes, capacity, 16, std::int64_t(1) << 20);
        ASSERT_TRUE(fill.has_value());
        std::int64_t sum = 0;
        for (const int member : fill->members)
            sum += sizes[std::size_t(member)];
        EXPECT_EQ(fill->sum, sum);
        EXPECT_LE(sum, capacity);
        const std::int64_t fullest = fullestByEnumeration(sizes, capacity);
        if (fill->proven) {
            EXPECT_EQ(sum, fullest);
            ++proven;
        }
    }
    EXPECT_GT(proven, 300);
}

// Told to stop at once, the plan still holds every item; the count it claims is still true.
TEST(FewestDiscs, StoppedAtOnceStillPlacesEveryItem)
{
    std::mt19937_64 random(47);
    const std::vector<std::int64_t> sizes = randomSizes(random, 3000, 4700372992, 2);
    const FewestDiscs fewest = fewestDiscs(sizes, 4700372992, {}, {}, {[] { return false; }, {}});
    Packing packing;
    for (const OrderedDisc &disc : fewest.discs)
        packing.discs.push_back(disc.items);
    expectPacking(packing, sizes, 4700372992);
    EXPECT_LE(fewest.lowerBound, static_cast<int>(fewest.discs.size()));
}

} // namespace
