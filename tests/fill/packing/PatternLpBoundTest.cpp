// The most valuable disc against enumeration of every disc, exact and cut short; the LP bound
// never above the fewest discs found by enumeration, and above L2 where the relaxation is.
#include "fill/packing/PatternLpBound.h"
#include "fill/packing/DiscCountBounds.h" // distinctSizes
#include "fill/packing/PatternDive.h"
#include "fill/packing/PatternKnapsack.h"
#include "tests/fill/packing/FewestDiscsOracle.h"

#include <gtest/gtest.h>

#include <random>

namespace {

const KeepGoing going = [] { return true; };

// The best value over every count of every size that fits.
std::int64_t mostByEnumeration(const std::vector<SizeCount> &distinct, const std::vector<std::int64_t> &values,
                               std::int64_t capacity, std::size_t at = 0)
{
    if (at == distinct.size())
        return 0;
    std::int64_t best = 0;
    for (std::int64_t n = 0; n <= distinct[at].count && n * distinct[at].size <= capacity; ++n)
        best = std::max(best,
                        n * values[at] + mostByEnumeration(distinct, values, capacity - n * distinct[at].size, at + 1));
    return best;
}

struct KnapsackCase {
    std::vector<SizeCount> distinct;
    std::vector<std::int64_t> values;
    std::int64_t capacity;
};

KnapsackCase randomKnapsack(std::mt19937_64 &random)
{
    const std::int64_t capacity = std::vector<std::int64_t>{100, 1000, std::int64_t(1) << 61}[random() % 3];
    KnapsackCase drawn{{}, {}, capacity};
    const std::size_t kinds = 1 + random() % 6;
    std::int64_t size = capacity;
    for (std::size_t k = 0; k < kinds && size > 1; ++k) {
        size = std::uniform_int_distribution<std::int64_t>(std::max<std::int64_t>(1, size / 4), size - 1)(random);
        drawn.distinct.push_back({size, std::int64_t(1 + random() % 5)});
        // Values near the proportional one, some zero: ties and useless sizes both occur.
        drawn.values.push_back(random() % 4 == 0 ? 0 : std::int64_t(random() % (std::int64_t(1) << 30)));
    }
    return drawn;
}

void expectDiscFits(const KnapsackCase &drawn, const PatternValue &most)
{
    WideSum load = 0;
    std::int64_t value = 0;
    for (std::size_t at = 0; at < drawn.distinct.size(); ++at) {
        EXPECT_GE(most.counts[at], 0);
        EXPECT_LE(most.counts[at], drawn.distinct[at].count);
        load += WideSum(most.counts[at]) * drawn.distinct[at].size;
        value += most.counts[at] * drawn.values[at];
    }
    EXPECT_LE(load, WideSum(drawn.capacity));
    EXPECT_EQ(value, most.best);
}

TEST(PatternKnapsack, FindsTheMostValuableDiscAndProvesIt)
{
    std::mt19937_64 random(24);
    for (int trial = 0; trial < 400; ++trial) {
        const KnapsackCase drawn = randomKnapsack(random);
        const PatternValue most = mostValuableDisc(drawn.distinct, drawn.values, drawn.capacity, 1 << 20);
        const std::int64_t expected = mostByEnumeration(drawn.distinct, drawn.values, drawn.capacity);
        EXPECT_TRUE(most.proven()) << trial;
        EXPECT_EQ(most.best, expected) << trial;
        expectDiscFits(drawn, most);
    }
}

TEST(PatternKnapsack, CutShortItsBoundStillHolds)
{
    std::mt19937_64 random(25);
    for (int trial = 0; trial < 400; ++trial) {
        const KnapsackCase drawn = randomKnapsack(random);
        const PatternValue most = mostValuableDisc(drawn.distinct, drawn.values, drawn.capacity, trial % 4);
        const std::int64_t expected = mostByEnumeration(drawn.distinct, drawn.values, drawn.capacity);
        EXPECT_LE(most.best, expected) << trial;
        EXPECT_GE(most.upperBound, expected) << trial;
        expectDiscFits(drawn, most);
    }
}

TEST(PatternLpBound, NeverAboveTheFewestDiscs)
{
    std::mt19937_64 random(26);
    for (int trial = 0; trial < 300; ++trial) {
        const std::int64_t capacity = std::vector<std::int64_t>{100, 1000, 4700372992, 20000}[std::size_t(trial % 4)];
        const std::vector<std::int64_t> sizes = randomSizes(random, std::size_t(1 + trial % 14), capacity, trial % 15);
        const int fewest = fewestDiscsByEnumeration(sizes, capacity);
        // Rounds cut, and work cut (pricings cut short, their bound the search's own).
        const PatternLpEffort workCut{2000, 4000, trial % 7, trial % 200};
        for (const PatternLpEffort effort : {PatternLpEffort{}, PatternLpEffort{trial % 3, trial % 5}, workCut})
            for (const int wanted : {PatternRelaxation::toOptimum, fewest}) {
                const PatternLpBound relaxed =
                    patternLpBound(distinctSizes(sizes), capacity, wanted, effort, going, fewest - 1);
                EXPECT_LE(relaxed.bound, fewest) << testing::PrintToString(sizes) << " onto " << capacity;
            }
    }
}

TEST(PatternLpBound, ReachesTheFewestWhereTheRelaxationDoes)
{
    // Seven of 4 onto 10: the total gives 3, the relaxation 3.5 (two a disc), so 4.
    struct Case {
        std::vector<std::int64_t> sizes;
        std::int64_t capacity;
        int bound;
    };
    for (const Case &c : {Case{{4, 4, 4, 4, 4, 4, 4}, 10, 4}, Case{{4, 4, 4, 3, 3, 3}, 10, 3},
                          Case{{6, 6, 6, 5, 5, 5, 4, 4, 4}, 15, 3}, Case{{7, 7, 7, 3, 3, 3}, 10, 3}}) {
        const PatternLpBound relaxed =
            patternLpBound(distinctSizes(c.sizes), c.capacity, PatternRelaxation::toOptimum, {}, going);
        EXPECT_EQ(relaxed.bound, c.bound) << testing::PrintToString(c.sizes);
        EXPECT_EQ(relaxed.bound, fewestDiscsByEnumeration(c.sizes, c.capacity));
        EXPECT_TRUE(relaxed.solved);
    }
}

TEST(PatternLpBound, StopsOnceItsWorkIsSpent)
{
    const std::vector<std::int64_t> sizes{4, 4, 4, 4, 4, 4, 4};
    PatternLpEffort effort;
    effort.work = 1;
    const PatternLpBound relaxed =
        patternLpBound(distinctSizes(sizes), 10, PatternRelaxation::toOptimum, effort, going);
    EXPECT_TRUE(relaxed.spent);
    EXPECT_FALSE(relaxed.solved);
    EXPECT_LE(relaxed.bound, 4);
    EXPECT_FALSE(patternLpBound(distinctSizes(sizes), 10, PatternRelaxation::toOptimum, {}, going).spent);
    // The plan read off the relaxation gives up with it, and finds the fewest with the default.
    EXPECT_FALSE(patternDive(sizes, 10, 4, 7, effort, going).has_value());
    const std::optional<Packing> dived = patternDive(sizes, 10, 4, 7, {}, going);
    ASSERT_TRUE(dived.has_value());
    EXPECT_EQ(dived->discCount(), 4);
}

TEST(PatternLpBound, StopsOnceTheWantedCountIsProvenOrOutOfReach)
{
    const std::vector<std::int64_t> sizes{4, 4, 4, 4, 4, 4, 4};
    EXPECT_EQ(patternLpBound(distinctSizes(sizes), 10, 4, {}, going).bound, 4);
    // With 4 known, the first plan's 4 leaves nothing to raise.
    EXPECT_EQ(patternLpBound(distinctSizes(sizes), 10, 7, {}, going, 4).rounds, 0);
    EXPECT_EQ(patternLpBound(distinctSizes(sizes), 10, 4, {}, [] { return false; }).bound, 0);
}

} // namespace
