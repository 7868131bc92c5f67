// The reduced walk's bounds against enumerating every set of sizes: the sums of small sets,
// the reach of the suffixes as a list and as a bitset, grown step by step, within a budget.
#include "engine/bounds/WalkBounds.h"
#include "engine/bounds/CoarseUnits.h"
#include "engine/bounds/FittingSizes.h"
#include "engine/bounds/FourSetResidues.h"
#include "engine/bounds/MemoryBudget.h"
#include "engine/bounds/NearRoundSizes.h"
#include "engine/bounds/SharedStep.h"
#include "engine/bounds/SizeClassCounts.h"
#include "engine/bounds/SmallSubsetSums.h"
#include "engine/bounds/SuffixReach.h"
#include "engine/bounds/WholeUnitsFill.h"
#include "tests/support/SubsetSumOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <random>
#include <set>

namespace {

const KeepGoing always = [] { return true; };
constexpr std::size_t plenty = std::size_t(64) << 20;

using Sizes = std::vector<std::int64_t>;

// The sizes from `index` on.
std::span<const std::int64_t> suffixOf(const Sizes &sizes, int index)
{
    return std::span(sizes).subspan(std::size_t(index));
}

std::int64_t total(const Sizes &sizes)
{
    std::int64_t sum = 0;
    for (const std::int64_t size : sizes)
        sum += size;
    return sum;
}

TEST(FittingSizes, AddsTheSizesFromAnIndexOnThatFitEachAlone)
{
    std::mt19937_64 random(2);
    Sizes sizes(40, 0);
    for (auto &size : sizes)
        size = std::uniform_int_distribution<std::int64_t>(1, 100)(random);
    const FittingSizes fitting(sizes);
    for (int index = 0; index <= 40; ++index)
        for (const std::int64_t capacity : std::vector<std::int64_t>{-1, 0, 1, 37, 99, 100, 1000}) {
            std::int64_t expected = 0;
            for (std::size_t at = std::size_t(index); at < sizes.size(); ++at)
                expected += sizes[at] <= capacity ? sizes[at] : 0;
            EXPECT_EQ(fitting.totalAtMost(index, capacity), expected) << index << " " << capacity;
        }
}

TEST(FittingSizes, CountsTheMostFilesThatFitAndAddsTheLargest)
{
    const Sizes sizes{5, 1, 4, 2, 3};
    const FittingSizes fitting(sizes);
    EXPECT_EQ(fitting.mostFitting(0, 0), 0);
    EXPECT_EQ(fitting.mostFitting(0, 6), 3); // 1 + 2 + 3
    EXPECT_EQ(fitting.mostFitting(0, 15), 5);
    EXPECT_EQ(fitting.mostFitting(2, 5), 2); // from {4, 2, 3}: 2 + 3
    EXPECT_EQ(fitting.mostFitting(5, 100), 0);
    EXPECT_EQ(fitting.largestTotal(0, 2), 9);
    EXPECT_EQ(fitting.largestTotal(2, 2), 7);
    EXPECT_EQ(fitting.largestTotal(2, 9), 9);
    EXPECT_EQ(fitting.largestTotal(4, 0), 0);
}

TEST(FittingSizes, AddsTheSmallestAndCountsTheFewestThatPassAFloor)
{
    const Sizes sizes{5, 1, 4, 2, 3};
    const FittingSizes fitting(sizes);
    EXPECT_EQ(fitting.smallestTotal(0, 1), 1);
    EXPECT_EQ(fitting.smallestTotal(0, 3), 6);
    EXPECT_EQ(fitting.smallestTotal(2, 2), 5); // from {4, 2, 3}
    EXPECT_EQ(fitting.fewestAbove(0, 0), 1);
    EXPECT_EQ(fitting.fewestAbove(0, 5), 2);  // 5 + 4
    EXPECT_EQ(fitting.fewestAbove(0, 14), 5); // all of them: 15
    EXPECT_EQ(fitting.fewestAbove(0, 15), 6); // not even all of them
    EXPECT_EQ(fitting.fewestAbove(2, 7), 3);  // 4 + 3 + 2
}

// The remainders never rule out a count of sizes that has a sum in the range.
TEST(SharedStep, NeverRulesOutASetThatIsThere)
{
    std::mt19937_64 random(21);
    const auto draw = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    for (int trial = 0; trial < 300; ++trial) {
        const std::int64_t step = trial % 10 == 0 ? 1 : draw(2, 50);
        const std::int64_t remainder = draw(0, step - 1);
        Sizes sizes(std::size_t(draw(1, 9)), 0);
        for (auto &size : sizes)
            size = trial % 7 == 0 ? remainder + step : remainder + step * draw(remainder == 0 ? 1 : 0, 20);
        const SharedStep steps(sizes, total(sizes));
        for (int index = 0; index < static_cast<int>(sizes.size()); ++index) {
            const auto subsets = everySubset(suffixOf(sizes, index));
            for (int probe = 0; probe < 40; ++probe) {
                const std::int64_t floor = draw(0, total(sizes));
                const std::int64_t ceiling = floor + draw(1, 2 * step);
                const int fewest = static_cast<int>(draw(1, 4));
                const int most = static_cast<int>(draw(fewest, 9));
                const bool there = std::any_of(subsets.begin(), subsets.end(), [&](const auto &subset) {
                    return subset.count >= fewest && subset.count <= most && subset.sum > floor &&
                           subset.sum <= ceiling;
                });
                if (there) {
                    EXPECT_TRUE(steps.anyCountBetween(index, fewest, most, floor, ceiling))
                        << "trial " << trial << " index " << index << " (" << floor << ", " << ceiling << "]";
                }
            }
            for (int count = 1; count <= static_cast<int>(sizes.size()) - index; ++count) {
                const std::int64_t ceiling = draw(0, total(sizes));
                std::int64_t largest = -1;
                for (const auto &subset : subsets)
                    if (subset.count == count && subset.sum <= ceiling)
                        largest = std::max(largest, subset.sum);
                EXPECT_GE(steps.largestAtMost(index, count, ceiling), largest) << "trial " << trial;
            }
        }
    }
}

TEST(SharedStep, RulesOutTheCountsWhoseRemaindersMissTheRange)
{
    // Every size is 5 modulo 16: sets of k files leave 5k modulo 16.
    const Sizes sizes{21, 37, 117, 69};
    const SharedStep steps(sizes, total(sizes));
    EXPECT_EQ(steps.step(0), 16);
    EXPECT_EQ(steps.step(3), 0);
    EXPECT_FALSE(steps.anyCountBetween(0, 1, 2, 101, 105)); // 102 .. 105 leave 6 .. 9
    EXPECT_TRUE(steps.anyCountBetween(0, 1, 2, 101, 106));  // 106 leaves 10
    EXPECT_FALSE(steps.anyCountBetween(0, 1, 3, 96, 100));  // 97 .. 100 leave 1 .. 4
    EXPECT_TRUE(steps.anyCountBetween(0, 1, 4, 96, 100));   // 4 files leave 20, that is 4
    EXPECT_EQ(steps.largestAtMost(0, 2, 100), 90);          // 10 modulo 16
    // One size left: exactly that size.
    EXPECT_TRUE(steps.anyCountBetween(3, 1, 1, 68, 69));
    EXPECT_FALSE(steps.anyCountBetween(3, 1, 1, 69, 200));
    EXPECT_EQ(steps.largestAtMost(3, 1, 68), -1);
}

class ReachForms : public testing::TestWithParam<SuffixReach::Form> {};

// Grown one size at a time, the reach answers for every suffix it covers: exactly as a list and
// as a bitset with marks per sum, which fit the budget here; with marks per word never "none"
// where a sum lies in the range, nor "some" where no sum of any covered suffix does.
TEST_P(ReachForms, AnswersForEverySuffixItCovers)
{
    std::mt19937_64 random(11);
    for (int trial = 0; trial < 80; ++trial) {
        const Sizes sizes = shapedSizes(random, 1 + trial % 9, trial);
        const std::int64_t limit = trial % 5 == 0 ? total(sizes) + 3 : total(sizes) * 3 / 5;
        std::int64_t divisor = 0;
        for (const std::int64_t size : sizes)
            divisor = std::gcd(divisor, size);
        MemoryBudget budget(plenty);
        SuffixReach reach(sizes, limit, divisor, budget, GetParam());
        while (reach.grow(always) == SuffixReach::Growth::grown) {
            const int first = reach.first();
            const auto covered = everySubset(suffixOf(sizes, first));
            std::int64_t largest = 0;
            for (const auto &subset : covered)
                if (subset.sum <= limit)
                    largest = std::max(largest, subset.sum);
            EXPECT_EQ(reach.largest(), largest) << "trial " << trial;
            for (int index = first; index < static_cast<int>(sizes.size()); ++index) {
                for (int probe = 0; probe < 30; ++probe) {
                    const std::int64_t ceiling = std::uniform_int_distribution<std::int64_t>(0, limit)(random);
                    const std::int64_t width = probe % 3 ? 40 : limit;
                    const std::int64_t floor = ceiling - std::uniform_int_distribution<std::int64_t>(1, width)(random);
                    const bool expected = anySubsetBetween(suffixOf(sizes, index), floor, ceiling);
                    const bool answer = reach.possiblyBetween(index, floor, ceiling);
                    const std::string where = "trial " + std::to_string(trial) + " index " + std::to_string(index) +
                                              " (" + std::to_string(floor) + ", " + std::to_string(ceiling) + "]";
                    if (GetParam() != SuffixReach::Form::bitsetMarkedPerWord) {
                        EXPECT_EQ(answer, expected) << where;
                    } else if (expected) {
                        EXPECT_TRUE(answer) << where;
                    } else if (!anySubsetBetween(suffixOf(sizes, first), floor, ceiling)) {
                        EXPECT_FALSE(answer) << where;
                    }
                }
            }
        }
        EXPECT_EQ(reach.first(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ReachForms,
                         testing::Values(SuffixReach::Form::listOnly, SuffixReach::Form::bitsetOnly,
                                         SuffixReach::Form::automatic, SuffixReach::Form::bitsetMarkedPerWord));

// Every sum that some suffix makes is found at its own place, also where sizes in clusters
// leave long stretches of empty words that growing the bitset passes over.
TEST(SuffixReach, BitsetKeepsEverySumOfEverySuffix)
{
    std::mt19937_64 random(15);
    for (int trial = 0; trial < 30; ++trial) {
        Sizes sizes(std::size_t(3 + trial % 7), 0);
        for (auto &size : sizes)
            size = 20000 * std::int64_t(random() % 9 + 1) + std::int64_t(random() % 200);
        const std::int64_t limit = total(sizes) - std::int64_t(random() % 40000);
        MemoryBudget budget(plenty);
        SuffixReach reach(sizes, limit, 1, budget, SuffixReach::Form::bitsetOnly);
        while (reach.grow(always) == SuffixReach::Growth::grown) {
            for (int index = reach.first(); index < static_cast<int>(sizes.size()); ++index)
                for (const auto &subset : everySubset(suffixOf(sizes, index)))
                    if (subset.sum <= limit) {
                        EXPECT_TRUE(reach.possiblyBetween(index, subset.sum - 1, subset.sum))
                            << "trial " << trial << " index " << index << " sum " << subset.sum;
                    }
        }
    }
}

// Sums 0, 1, 64 (from index 1 on) and 65, 128 + 1 (with index 0): the word of 64 to 127 holds
// 64 and 65, made from index 1 and index 0 on. With a mark per word, 65 alone in a range is
// unsure; with a mark per sum, the budget allowing it, it is known to need index 0.
TEST(SuffixReach, BitsetWordsAnswerExactlyWhereTheRangeTakesThemWholeAndSumsAlways)
{
    const Sizes sizes{1, 64, 128};
    for (const auto form : {SuffixReach::Form::bitsetMarkedPerWord, SuffixReach::Form::bitsetOnly}) {
        const bool perSum = form == SuffixReach::Form::bitsetOnly;
        MemoryBudget budget(plenty);
        SuffixReach reach(sizes, 300, 1, budget, form);
        while (reach.grow(always) == SuffixReach::Growth::grown) {
        }
        ASSERT_EQ(reach.first(), 0);
        EXPECT_TRUE(reach.possiblyBetween(1, 63, 127));  // the whole word: 64 from index 1 on
        EXPECT_FALSE(reach.possiblyBetween(2, 63, 127)); // nothing there from index 2 on
        EXPECT_FALSE(reach.possiblyBetween(1, 65, 127)); // no sum in 66 .. 127 at all
        EXPECT_EQ(reach.possiblyBetween(1, 64, 65), !perSum) << perSum;
        EXPECT_TRUE(reach.possiblyBetween(0, 64, 65));
        EXPECT_TRUE(reach.possiblyBetween(2, 127, 193));
        EXPECT_EQ(reach.possiblyBetween(2, 128, 192), !perSum) << perSum; // 129 from 0 on, 192 from 1
        EXPECT_FALSE(reach.possiblyBetween(2, 129, 300));                 // 192 and 193 need index 1 or 0
    }
    // Where marks per sum do not fit the budget but marks per word do, the bitset has those.
    const std::int64_t limit = 1 << 16;
    const std::size_t perWordOnly = DenseReach::bytesFor(limit, 1, DenseReach::Marks::perWord) + 4096;
    ASSERT_LT(perWordOnly, DenseReach::bytesFor(limit, 1, DenseReach::Marks::perSum));
    MemoryBudget small(perWordOnly);
    SuffixReach reach(sizes, limit, 1, small, SuffixReach::Form::bitsetOnly);
    while (reach.grow(always) == SuffixReach::Growth::grown) {
    }
    ASSERT_EQ(reach.first(), 0);
    EXPECT_TRUE(reach.possiblyBetween(1, 64, 65)); // unsure again
    EXPECT_FALSE(reach.possiblyBetween(1, 65, 127));
}

TEST(SuffixReach, StopsGrowingWhereTheBudgetEndsAndKeepsWhatItCovers)
{
    std::mt19937_64 random(12);
    const Sizes sizes = shapedSizes(random, 14, 3);
    const std::int64_t limit = total(sizes) / 2;
    MemoryBudget budget(4096);
    SuffixReach reach(sizes, limit, 1, budget, SuffixReach::Form::listOnly);
    while (reach.grow(always) == SuffixReach::Growth::grown) {
    }
    EXPECT_GT(reach.first(), 0);
    EXPECT_LT(reach.first(), 14);
    EXPECT_FALSE(reach.nextCost());
    for (int index = reach.first(); index < 14; ++index)
        for (std::int64_t ceiling = 0; ceiling <= limit; ceiling += 97)
            EXPECT_EQ(reach.possiblyBetween(index, ceiling - 50, ceiling),
                      anySubsetBetween(suffixOf(sizes, index), ceiling - 50, ceiling));
    // Nothing fits a bitset: none is made.
    MemoryBudget none(16);
    SuffixReach bitset(sizes, limit, 1, none, SuffixReach::Form::bitsetOnly);
    EXPECT_EQ(bitset.grow(always), SuffixReach::Growth::cannot);
    EXPECT_EQ(bitset.first(), 14);
}

TEST(SuffixReach, StopsWhenToldTo)
{
    const Sizes sizes(30, 1000003);
    MemoryBudget budget(plenty);
    SuffixReach reach(sizes, 20000000, 1, budget, SuffixReach::Form::bitsetOnly);
    EXPECT_EQ(reach.grow([] { return false; }), SuffixReach::Growth::stopped);
}

// The total of the `count` smallest sizes, or one past `limit` when there are fewer.
std::int64_t smallestTotal(std::span<const std::int64_t> sizes, int count, std::int64_t limit)
{
    if (static_cast<int>(sizes.size()) < count)
        return limit + 1;
    Sizes ascending(sizes.begin(), sizes.end());
    std::sort(ascending.begin(), ascending.end());
    return total(Sizes(ascending.begin(), ascending.begin() + count));
}

// Wherever at most `most` of the sizes from an index on fit below the ceiling, the list answers
// exactly, ranges of any width included; the sizes include runs of equal ones.
TEST(SmallSubsetSums, AnswersExactlyWhereAtMostSoManyFilesFit)
{
    std::mt19937_64 random(13);
    for (int trial = 0; trial < 60; ++trial) {
        Sizes sizes = shapedSizes(random, 1 + trial % 11, trial);
        if (trial % 3 == 0)
            for (std::size_t at = 1; at < sizes.size(); at += 2)
                sizes[at] = sizes[at - 1];
        const std::int64_t limit = total(sizes) / 2 + 1;
        for (const int most : {1, 2, 3, 4, 6}) {
            MemoryBudget budget(plenty);
            const auto small = SmallSubsetSums::build(sizes, limit, most, std::size_t(1) << 20, budget, always);
            ASSERT_TRUE(small);
            EXPECT_EQ(small->most(), most);
            for (int index = 0; index < static_cast<int>(sizes.size()); ++index) {
                const auto suffix = suffixOf(sizes, index);
                // Below this, at most `most` of the suffix's sizes fit.
                const std::int64_t room = std::min(limit, smallestTotal(suffix, most + 1, limit) - 1);
                for (int probe = 0; probe < 25; ++probe) {
                    const std::int64_t ceiling = std::uniform_int_distribution<std::int64_t>(0, room)(random);
                    const std::int64_t floor = std::max<std::int64_t>(
                        0, ceiling - std::uniform_int_distribution<std::int64_t>(1, probe % 2 ? 60 : limit)(random));
                    EXPECT_EQ(small->anyBetween(index, floor, ceiling), anySubsetBetween(suffix, floor, ceiling))
                        << "trial " << trial << " most " << most << " index " << index;
                }
            }
        }
    }
}

TEST(SmallSubsetSums, NotListedBeyondTheBudgetOrTheCountOrWhenToldToStop)
{
    const Sizes sizes(40, 7);
    MemoryBudget tight(1024);
    EXPECT_FALSE(SmallSubsetSums::build(sizes, 1000, 3, std::size_t(1) << 20, tight, always));
    EXPECT_EQ(tight.left(), 1024u); // nothing kept
    MemoryBudget budget(plenty);
    EXPECT_FALSE(SmallSubsetSums::build(Sizes(254, 7), 1000, 3, std::size_t(1) << 20, budget, [] { return false; }));
    EXPECT_EQ(budget.left(), plenty);
    // Distinct sizes of which three fit: each of the 40 and each pair of them, 820 sets in all.
    Sizes distinct(40, 0);
    for (std::size_t at = 0; at < distinct.size(); ++at)
        distinct[at] = 1000 + std::int64_t(at);
    EXPECT_TRUE(SmallSubsetSums::build(distinct, 2500, 2, 820, budget, always));
    EXPECT_FALSE(SmallSubsetSums::build(distinct, 2500, 2, 819, budget, always));
    EXPECT_EQ(budget.left(), plenty);
}

// Whether four of the sizes add up to more than `floor` and at most `ceiling`.
bool anyFourBetween(std::span<const std::int64_t> sizes, std::int64_t floor, std::int64_t ceiling)
{
    for (const auto &subset : everySubset(sizes))
        if (subset.count == 4 && subset.sum > floor && subset.sum <= ceiling)
            return true;
    return false;
}

// Where the sums up to the limit fit in the table, a remainder is the sum itself and the answer
// exact; where they do not, it may only say yes too often.
TEST(FourSetResidues, NeverMissesTheSumOfFourFilesAndIsExactWhereEverySumHasItsOwnPlace)
{
    std::mt19937_64 random(18);
    for (int trial = 0; trial < 60; ++trial) {
        const Sizes sizes = shapedSizes(random, 4 + trial % 9, trial);
        const int count = static_cast<int>(sizes.size());
        const std::int64_t limit = trial % 3 == 0 ? total(sizes) : total(sizes) * 2 / 3;
        const int first = trial % 4 == 0 ? 0 : std::uniform_int_distribution<int>(0, count - 4)(random);
        const std::size_t budgetBytes = trial % 2 ? plenty : 64;
        MemoryBudget budget(budgetBytes);
        const auto table = FourSetResidues::build(sizes, first, limit, budget, always);
        const std::uint64_t sets = FourSetResidues::setCount(count - first);
        const auto sums = static_cast<std::uint64_t>(limit) + 1;
        const std::uint64_t room = std::bit_floor(budgetBytes / 2);
        if (!table) {
            EXPECT_GT(std::min(sets, sums), room) << "trial " << trial << ": refused though a table fitted";
            continue;
        }
        EXPECT_EQ(table->first(), first);
        const bool exact = sums <= 2 * sets && sums <= room;
        for (int index = first; index < count; ++index)
            for (int probe = 0; probe < 40; ++probe) {
                const std::int64_t ceiling = std::uniform_int_distribution<std::int64_t>(0, limit)(random);
                const std::int64_t floor = ceiling - std::uniform_int_distribution<std::int64_t>(1, 20)(random);
                const bool expected = anyFourBetween(suffixOf(sizes, index), floor, ceiling);
                const bool answer = table->possiblyBetween(index, floor, ceiling);
                const std::string where = "trial " + std::to_string(trial) + " index " + std::to_string(index) + " (" +
                                          std::to_string(floor) + ", " + std::to_string(ceiling) + "]";
                if (expected) {
                    EXPECT_TRUE(answer) << where;
                } else if (exact && ceiling - floor <= 16) {
                    EXPECT_FALSE(answer) << where;
                }
            }
    }
}

TEST(FourSetResidues, NotWrittenBeyondTheBudgetOrWhenToldToStop)
{
    const Sizes sizes(60, 1000003);
    MemoryBudget tight(1024);
    EXPECT_FALSE(FourSetResidues::build(sizes, 0, 100000000, tight, always));
    EXPECT_EQ(tight.left(), 1024u); // nothing kept
    MemoryBudget budget(plenty);
    EXPECT_FALSE(FourSetResidues::build(sizes, 0, 100000000, budget, [] { return false; }));
    EXPECT_EQ(budget.left(), plenty);
    EXPECT_FALSE(FourSetResidues::build(Sizes(3, 5), 0, 100, budget, always)); // no set of four
}

TEST(WalkBounds, CheapBoundsAloneNeverRuleOutWhatIsThere)
{
    std::mt19937_64 random(14);
    WalkBoundsTuning cheap;
    cheap.smallSetsUpTo = 0;
    cheap.suffixReach = false;
    for (int trial = 0; trial < 40; ++trial) {
        const Sizes sizes = shapedSizes(random, 1 + trial % 10, trial);
        const std::int64_t limit = total(sizes) / 2 + 1;
        const WalkBounds bounds(sizes, limit, static_cast<long double>(limit), cheap);
        for (int index = 0; index < static_cast<int>(sizes.size()); ++index)
            for (std::int64_t floor = 0; floor < limit; floor += 1 + limit / 20) {
                const std::int64_t ceiling = std::min(limit, floor + 1 + floor % 50);
                if (anySubsetBetween(suffixOf(sizes, index), floor, ceiling)) {
                    EXPECT_TRUE(bounds.anyAddition(index, limit - ceiling, limit - ceiling + floor))
                        << "trial " << trial;
                }
            }
    }
}

// Sizes of whole units plus or minus a little, as the coarse units count them, powers of two
// plus or minus a little, and others.
Sizes unitsAndALittle(std::mt19937_64 &random, int count, int shape)
{
    const auto draw = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    Sizes sizes(std::size_t(count), 0);
    for (auto &size : sizes)
        size = shape % 4 == 0   ? 4096 * draw(1, 6) + draw(0, 9)
               : shape % 4 == 1 ? 1000 * draw(1, 6) + draw(-9, 9)
               : shape % 4 == 2 ? draw(1, 5000)
                                : (std::int64_t(1) << draw(6, 13)) + draw(-3, 3);
    return sizes;
}

// The distinct sums of the nonempty subsets of sizes[from, to), ascending.
std::vector<std::int64_t> distinctSums(const Sizes &sizes, int from, int to)
{
    std::set<std::int64_t> sums;
    for (const auto &subset : everySubset(std::span(sizes).subspan(std::size_t(from), std::size_t(to - from))))
        if (subset.count > 0)
            sums.insert(subset.sum);
    return {sums.begin(), sums.end()};
}

// However far the bounds are prepared, a block is never ruled out where some set of the files
// after the prefix lifts it above a best fill within the limit, and no fill exceeds unbeatable().
TEST(WalkBounds, EveryBoundKeepsWhatLiftsAPrefixAboveTheBest)
{
    std::mt19937_64 random(16);
    WalkBoundsTuning eager;
    eager.eager = true;
    for (int trial = 0; trial < 90; ++trial) {
        const Sizes sizes = unitsAndALittle(random, 2 + trial % 7, trial);
        const int count = static_cast<int>(sizes.size());
        const std::int64_t limit = trial % 4 == 0 ? total(sizes) - 1 : total(sizes) * 3 / 5;
        std::vector<std::int64_t> fills{0};
        for (const std::int64_t sum : distinctSums(sizes, 0, count))
            if (sum <= limit)
                fills.push_back(sum);
        WalkBounds bounds(sizes, limit, static_cast<long double>(limit), eager);
        for (int step = 0; step < count + 4; ++step) {
            EXPECT_GE(bounds.unbeatable(), fills.back()) << "trial " << trial;
            for (int index = 0; index <= count; ++index) {
                const auto added = distinctSums(sizes, index, count);
                std::vector<std::int64_t> prefixes{0};
                for (const std::int64_t sum : distinctSums(sizes, 0, index))
                    prefixes.push_back(sum);
                for (const std::int64_t prefix : prefixes)
                    for (const std::int64_t best : fills) {
                        if (prefix > limit || best < prefix)
                            continue;
                        const auto above = std::upper_bound(added.begin(), added.end(), best - prefix);
                        if (above != added.end() && *above <= limit - prefix) {
                            EXPECT_TRUE(bounds.anyAddition(index, prefix, best))
                                << "trial " << trial << " step " << step << " index " << index << " prefix " << prefix
                                << " best " << best;
                        }
                    }
            }
            bounds.invest(std::chrono::seconds(0), 0, always);
        }
    }
}

TEST(CoarseUnits, OrderTheSumsOfFilesThatFitAsTheirBytes)
{
    std::mt19937_64 random(17);
    for (int trial = 0; trial < 60; ++trial) {
        const Sizes sizes = unitsAndALittle(random, 1 + trial % 9, trial);
        const std::int64_t limit = total(sizes) * (1 + trial % 3) / 4;
        const FittingSizes fitting(sizes);
        const CoarseUnits units(sizes, limit, fitting.mostFitting(0, limit));
        std::vector<std::pair<std::int64_t, std::int64_t>> sums; // bytes, units
        for (const ListedSubset &subset : everySubset(sizes)) {
            const std::int64_t bytes = subset.sum;
            std::int64_t inUnits = 0;
            for (std::size_t member = 0; member < sizes.size(); ++member)
                if (subset.members >> member & 1)
                    inUnits += units.toUnits(sizes[member]);
            if (bytes > limit)
                continue;
            EXPECT_EQ(units.toUnits(bytes), inUnits) << "trial " << trial;
            EXPECT_EQ(units.fromUnits(inUnits), bytes) << "trial " << trial;
            EXPECT_LE(inUnits, units.toUnits(limit)) << "trial " << trial;
            sums.emplace_back(bytes, inUnits);
        }
        std::sort(sums.begin(), sums.end());
        for (std::size_t at = 1; at < sums.size(); ++at)
            EXPECT_EQ(sums[at - 1].first < sums[at].first, sums[at - 1].second < sums[at].second) << "trial " << trial;
        // Never decreasing between the sums too.
        for (std::int64_t sum = 0; sum < std::min<std::int64_t>(limit, 20000); ++sum)
            EXPECT_LE(units.toUnits(sum), units.toUnits(sum + 1)) << "trial " << trial << " sum " << sum;
    }
}

TEST(CoarseUnits, CountBlocksOf64MegabytesPlusUnderAKilobyteInFarFewerNumbers)
{
    const std::int64_t block = std::int64_t(64) << 20;
    Sizes sizes;
    for (int file = 0; file < 200; ++file)
        sizes.push_back(block * (1 + file % 4) + (file * 37) % 1000);
    const std::int64_t limit = 8500000000;
    const FittingSizes fitting(sizes);
    const CoarseUnits units(sizes, limit, fitting.mostFitting(0, limit));
    ASSERT_TRUE(units.shrinks());
    EXPECT_LT(units.toUnits(limit), limit / 500);
    // Plain random sizes have no such unit.
    std::mt19937_64 random(18);
    const Sizes plain = unitsAndALittle(random, 50, 2);
    EXPECT_FALSE(CoarseUnits(plain, total(plain) / 2, 50).shrinks());
}

// Round sizes with offsets of up to `offset` bytes either way: powers of two from 2^7 to 2^12,
// with `factors` also 3, 5 or 7 times one, or 1, 2 or 5 times a power of ten from 10^2 to 10^4.
Sizes nearRound(std::mt19937_64 &random, int count, std::int64_t offset, bool factors, bool decimal)
{
    const auto draw = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    const std::int64_t decimalFactors[] = {1, 2, 5};
    const std::int64_t powersOfTen[] = {100, 1000, 10000};
    Sizes sizes(std::size_t(count), 0);
    for (auto &size : sizes)
        size = (decimal ? decimalFactors[draw(0, 2)] * powersOfTen[draw(0, 2)]
                        : (factors ? 2 * draw(0, 3) + 1 : 1) * (std::int64_t(1) << draw(7, 12))) +
               draw(-offset, offset);
    return sizes;
}

// Exact on narrow windows where every size is a round number; with offsets, never ruling out a
// set that is there.
TEST(NearRoundSizes, NeverRulesOutASetThatIsThereAndIsExactOnRoundSizes)
{
    std::mt19937_64 random(31);
    for (int trial = 0; trial < 360; ++trial) {
        // 12 files at most: their offsets add up to less than 8 * 100, a window holds up to 8 P.
        const std::int64_t offset = std::array<std::int64_t, 3>{0, 2, 20}[std::size_t(trial % 3)];
        const Sizes sizes = nearRound(random, 1 + trial % 12, offset, trial / 3 % 2 == 1, trial / 6 % 3 == 2);
        const std::int64_t limit = trial % 5 == 0 ? total(sizes) : total(sizes) * (1 + trial % 4) / 5;
        const NearRoundSizes powers(sizes, limit);
        const std::int64_t fullest = fullestByEnumeration(sizes, limit);
        ASSERT_EQ(powers.applies(), fullest > 0) << "trial " << trial; // where some size fits
        if (!powers.applies())
            continue;
        // Where many P below the limit are made by no set, it gives up: the limit itself.
        const std::int64_t largest = powers.largestAtMost(limit);
        EXPECT_TRUE(offset == 0 ? largest == fullest || largest == limit : largest >= fullest && largest <= limit)
            << "trial " << trial << ": " << largest << " against " << fullest;
        for (int index = 0; index <= static_cast<int>(sizes.size()); ++index) {
            Sizes fitting;
            for (const std::int64_t size : suffixOf(sizes, index))
                if (size <= limit)
                    fitting.push_back(size);
            for (int window = 0; window < 60; ++window) {
                const std::int64_t floor = std::uniform_int_distribution<std::int64_t>(0, limit)(random);
                const std::int64_t ceiling = std::min(
                    limit, floor + std::uniform_int_distribution<std::int64_t>(0, window % 2 ? 8 : 300)(random));
                const bool there = anySubsetBetween(fitting, floor, ceiling);
                // Windows of a few units are looked at; wider ones are left open.
                const bool narrow = ceiling - floor <= 8;
                const bool possibly = powers.possiblyBetween(index, floor, ceiling);
                EXPECT_TRUE(offset == 0 && narrow ? possibly == there : possibly || !there)
                    << "trial " << trial << " index " << index << " (" << floor << ", " << ceiling << "]";
            }
        }
    }
}

// Offsets that add up to eight units leave windows too many values of P: nothing is settled
// there.
TEST(NearRoundSizes, AppliesOnlyWhereTheOffsetsStaySmall)
{
    // 9 * 1024 lies 1024 from 2^13 and 5 * 2^11, and 784 from 10^4: 110 of them are more than
    // eight units off in either base.
    EXPECT_FALSE(NearRoundSizes(Sizes(110, 9 * 1024), 2000000).applies());
    EXPECT_FALSE(NearRoundSizes(Sizes(128, 64 + 4), 100000).applies()); // 128 * 4 = 8 * 64
    EXPECT_TRUE(NearRoundSizes(Sizes(127, 64 + 4), 100000).applies());
    EXPECT_TRUE(NearRoundSizes(Sizes(200, 3 * 1024), 1000000).applies());       // 3 * 2^10 exactly
    EXPECT_TRUE(NearRoundSizes(Sizes{5000, 20000, 100000}, 1000000).applies()); // round in base 10
    EXPECT_TRUE(NearRoundSizes(Sizes{64, 1000000}, 100).applies());             // 1000000 never fits
    const NearRoundSizes none(Sizes(110, 9 * 1024), 2000000);
    EXPECT_TRUE(none.possiblyBetween(0, 1, 2));
    EXPECT_EQ(none.largestAtMost(2000000), 2000000);
}

// Whole units of 1000, 1024 or 4096 bytes, and up to three small files besides them: where the
// split applies, it gives the largest fill itself.
TEST(WholeUnitsFill, IsTheLargestFillWhereMostSizesAreWholeUnits)
{
    std::mt19937_64 random(41);
    const auto pick = [&random](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    int applied = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::int64_t units[] = {1000, 1024, 4096};
        const std::int64_t unit = units[trial % 3];
        Sizes sizes;
        for (int file = 0, wholes = static_cast<int>(pick(1, 12)); file < wholes; ++file)
            sizes.push_back(unit * pick(1, 40));
        for (int file = 0, rest = static_cast<int>(pick(0, 3)); file < rest; ++file)
            sizes.push_back(pick(1, trial % 2 ? 60 : 3 * unit));
        std::shuffle(sizes.begin(), sizes.end(), random);
        const std::int64_t limit = pick(0, total(sizes));
        MemoryBudget budget(plenty);
        const auto largest = largestFillByWholeUnits(sizes, limit, budget);
        if (!largest)
            continue;
        ++applied;
        EXPECT_EQ(*largest, fullestByEnumeration(sizes, limit)) << "trial " << trial << " limit " << limit;
        EXPECT_EQ(budget.left(), plenty); // the bitsets are gone
    }
    EXPECT_GT(applied, 150);
}

TEST(WholeUnitsFill, NotFoundWithoutWholeUnitsOrBeyondTheBudget)
{
    // Whole GiB and small files: two bitsets of a few words each instead of 2^34 bits.
    const std::int64_t gib = std::int64_t(1) << 30;
    const Sizes sizes{3 * gib, 5 * gib, 7 * gib, 11 * gib, 1234, 5678, 91011};
    MemoryBudget budget(plenty);
    EXPECT_EQ(largestFillByWholeUnits(sizes, 16 * gib - 1, budget), 15 * gib + 1234 + 5678 + 91011);
    EXPECT_EQ(largestFillByWholeUnits(sizes, 15 * gib + 6000, budget), 15 * gib + 5678);
    MemoryBudget none(16);
    EXPECT_FALSE(largestFillByWholeUnits(sizes, 16 * gib - 1, none));
    // Odd sizes share no unit; whole units of two bytes only halve the range.
    EXPECT_FALSE(largestFillByWholeUnits(Sizes{3, 5, 7001, 90001}, 50000, budget));
    EXPECT_FALSE(largestFillByWholeUnits(Sizes{6, 10, 7002, 90002, 1, 3}, 50000, budget));
}

// Split anywhere, the bound from two classes never falls below the largest fill; with a few
// large files among tiny ones, the count of large ones that fit makes it the largest fill.
TEST(SizeClassCounts, NeverBelowTheLargestFillAndCountsTheLargeFilesThatFit)
{
    std::mt19937_64 random(43);
    for (int trial = 0; trial < 400; ++trial) {
        const Sizes sizes = shapedSizes(random, 1 + trial % 12, trial);
        const std::int64_t limit = std::uniform_int_distribution<std::int64_t>(0, total(sizes))(random);
        const std::int64_t bound = largestFillBySizeClasses(sizes, limit);
        EXPECT_GE(bound, fullestByEnumeration(sizes, limit)) << "trial " << trial << " limit " << limit;
        EXPECT_LE(bound, limit);
    }
    // Eleven files of 2350 bytes and a few more, eleven of 1 to 9 bytes, onto 10,000: at most
    // four large ones fit (their five smallest take 11,760), so the four largest with every small
    // one (9,434 and 48 bytes) is the largest fill; counted over all sizes at once, fifteen files
    // fit, whose largest take more than the limit.
    Sizes sizes;
    for (int file = 0; file < 11; ++file)
        sizes.push_back(2350 + file);
    for (int file = 0; file < 11; ++file)
        sizes.push_back(1 + file % 9);
    EXPECT_EQ(largestFillBySizeClasses(sizes, 10000), 2357 + 2358 + 2359 + 2360 + 45 + 1 + 2);
    EXPECT_EQ(largestFillBySizeClasses(sizes, 10000), fullestByEnumeration(sizes, 10000));
}

} // namespace
