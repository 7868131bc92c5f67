// The bitset of sums and its step, the listed subset sums of suffixes of the sizes, the largest
// subset sum within a limit and the reachable sums, against enumerating directly; and the plain
// checker that the tests of optimal fills rely on, against the same.
#include "subsetsum/LargestSubsetSum.h"
#include "subsetsum/ReachableSums.h"
#include "subsetsum/SuffixSubsetSums.h"
#include "subsetsum/SumBits.h"
#include "tests/support/PlainSubsetSum.h"
#include "tests/support/SubsetSumOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

const KeepGoing always = [] { return true; };

TEST(SuffixSubsetSums, ListsEverySuffixOfTheTail)
{
    std::mt19937_64 random(3);
    for (int trial = 0; trial < 40; ++trial) {
        const int count = 1 + trial % 10;
        const auto sizes = uniformSizes(random, count, trial % 2 ? 20 : 1000000);
        const int width = std::min(count, 1 + trial % 7);
        const auto listed = SuffixSubsetSums::build(sizes, width, always);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->first(), count - width);
        for (int index = listed->first(); index <= count; ++index) {
            const auto expected = subsetSumsWithRepeats(std::span(sizes).subspan(std::size_t(index)));
            const auto sums = listed->sumsFrom(index);
            EXPECT_EQ(std::vector<std::int64_t>(sums.begin(), sums.end()), expected);
            for (const std::int64_t capacity :
                 {std::int64_t(0), expected.back() / 3, expected.back(), expected.back() + 5})
                EXPECT_EQ(listed->largestAtMost(index, capacity), largestAtMost(expected, capacity));
        }
    }
}

TEST(SuffixSubsetSums, StopsWhenToldTo)
{
    const std::vector<std::int64_t> sizes(20, 7);
    EXPECT_FALSE(SuffixSubsetSums::build(sizes, 20, [] { return false; }));
}

TEST(LargestSubsetSum, HalvesAgreeWithEverySubset)
{
    std::mt19937_64 random(5);
    for (int trial = 0; trial < 60; ++trial) {
        const int count = 1 + trial % 14;
        auto sizes = uniformSizes(random, count, trial % 3 == 0 ? 30 : 5000);
        if (trial % 4 == 1)
            for (auto &size : sizes)
                size *= 6; // a common divisor
        const auto expectedSums = subsetSumsWithRepeats(sizes);
        const auto tail = SuffixSubsetSums::build(sizes, count / 2, always);
        ASSERT_TRUE(tail);
        const std::int64_t total = expectedSums.back();
        for (const std::int64_t limit : {std::int64_t(0), total / 2 + 1, total - 1, total + 3})
            EXPECT_EQ(largestSubsetSumByHalves(sizes, *tail, limit, always), largestAtMost(expectedSums, limit));
    }
}

// The checker of every optimal fill is checked itself: every subset listed, sizes of 0 and
// sizes beyond the limit, limits on and off the words' edges.
TEST(PlainSubsetSum, AgreesWithEverySubset)
{
    std::mt19937_64 random(6);
    for (int trial = 0; trial < 200; ++trial) {
        auto sizes = uniformSizes(random, trial % 15, trial % 3 == 0 ? 70 : 5000);
        if (trial % 5 == 2 && !sizes.empty())
            sizes[0] = 0;
        const auto sums = subsetSumsWithRepeats(sizes);
        for (const std::int64_t limit :
             {std::int64_t(0), std::int64_t(63), std::int64_t(64), sums.back() / 3, sums.back() - 1, sums.back() + 65})
            if (limit >= 0) {
                EXPECT_EQ(plainLargestSubsetSum(sizes, limit), largestAtMost(sums, limit))
                    << "trial " << trial << ", limit " << limit;
            }
    }
}

// Every size moves the whole set up by itself, across words and within them; nothing lands
// above the last sum; the growth hears of every word written, as it was and what it got; and
// passing the groups of 64 empty words that it names changes nothing.
TEST(SumBits, HoldsExactlyTheSubsetSumsWithinTheLast)
{
    std::mt19937_64 random(9);
    for (int trial = 0; trial < 80; ++trial) {
        const auto sizes =
            trial % 2 ? shapedSizes(random, 1 + trial % 11, trial / 2) : uniformSizes(random, 1 + trial % 11, 700);
        const auto sums = distinctSubsetSums(sizes);
        const auto last =
            static_cast<std::uint64_t>(std::uniform_int_distribution<std::int64_t>(0, sums.back() + 130)(random));
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", last " << last);
        auto plain = SumBits::ofNoSizes(last, always);
        auto watched = SumBits::ofNoSizes(last, always);
        ASSERT_TRUE(plain && watched);
        // What the grower hears and knows: the words as it sees them, and which groups are empty.
        struct Listening : PlainGrowth {
            std::vector<std::uint64_t> words;
            int wrong = 0;
            bool emptyGroup(std::uint64_t group) const
            {
                for (std::uint64_t at = 64 * group; at < 64 * group + 64 && at < words.size(); ++at)
                    if (words[std::size_t(at)] != 0)
                        return false;
                return true;
            }
            void adding(std::uint64_t at, std::uint64_t before, std::uint64_t moved)
            {
                wrong += before != words[std::size_t(at)];
                words[std::size_t(at)] |= moved;
            }
        } listening;
        listening.words.assign(std::size_t(SumBits::wordsFor(last)), 0);
        listening.words[0] = 1;
        KeepGoingEvery asking(always, 5); // many stretches between questions
        for (const std::int64_t size : sizes) {
            ASSERT_TRUE(plain->add(static_cast<std::uint64_t>(size), asking));
            ASSERT_TRUE(watched->add(static_cast<std::uint64_t>(size), asking, listening));
        }
        EXPECT_EQ(listening.wrong, 0);
        for (std::uint64_t sum = 0; sum <= last + 64; ++sum) {
            const bool made = std::binary_search(sums.begin(), sums.end(), static_cast<std::int64_t>(sum));
            EXPECT_EQ(plain->contains(sum), made && sum <= last) << sum;
            EXPECT_EQ(watched->contains(sum), made && sum <= last) << sum;
        }
        for (std::uint64_t word = 0; word < SumBits::wordsFor(last); ++word)
            EXPECT_EQ(listening.words[std::size_t(word)], watched->word(word)) << word;
        const std::uint64_t aboveLast = ~(~std::uint64_t(0) >> (63 - last % 64));
        EXPECT_EQ(plain->word(last / 64) & aboveLast, 0u);
        EXPECT_EQ(watched->word(last / 64) & aboveLast, 0u);
        const std::uint64_t probe = last / 2;
        EXPECT_EQ(plain->highestAtOrBelow(probe),
                  static_cast<std::uint64_t>(largestAtMost(sums, static_cast<std::int64_t>(probe))));
        EXPECT_LE(plain->reachedTop(), last);
    }
}

TEST(SumBits, StopsWhenToldTo)
{
    auto sums = SumBits::ofNoSizes(1000000, always);
    ASSERT_TRUE(sums);
    const KeepGoing no = [] { return false; };
    KeepGoingEvery asking(no, 100);
    EXPECT_TRUE(sums->add(3, asking)); // one word, no question yet
    bool going = true;
    for (const std::uint64_t size : {5000u, 9000u, 20000u, 40000u}) // hundreds of words
        going = going && sums->add(size, asking);
    EXPECT_FALSE(going);
    EXPECT_FALSE(SumBits::ofNoSizes(std::uint64_t(1) << 26, no));
}

TEST(ReachableSums, KnowsWhatEverySuffixCanAddBetweenTwoBounds)
{
    std::mt19937_64 random(8);
    for (int trial = 0; trial < 30; ++trial) {
        const int count = 1 + trial % 9;
        auto sizes = uniformSizes(random, count, trial % 3 == 0 ? 12 : 3000);
        if (trial % 4 == 1)
            for (auto &size : sizes)
                size *= 10;
        const auto all = subsetSumsWithRepeats(sizes);
        const std::int64_t limit = trial % 5 == 0 ? all.back() + 7 : all.back() * 2 / 3;
        const auto reachable = ReachableSums::build(sizes, limit, 1 << 20, always);
        ASSERT_TRUE(reachable);
        EXPECT_EQ(reachable->largest(), largestAtMost(all, limit));
        for (int index = 0; index <= count; ++index) {
            const auto sums = subsetSumsWithRepeats(std::span(sizes).subspan(std::size_t(index)));
            for (int probe = 0; probe < 40; ++probe) {
                const std::int64_t ceiling = std::uniform_int_distribution<std::int64_t>(-1, limit)(random);
                const std::int64_t floor =
                    ceiling - std::uniform_int_distribution<std::int64_t>(0, probe % 2 ? 20 : limit)(random);
                const bool expected = std::any_of(sums.begin(), sums.end(),
                                                  [&](std::int64_t sum) { return sum > floor && sum <= ceiling; });
                EXPECT_EQ(reachable->anyBetween(index, floor, ceiling), expected)
                    << "trial " << trial << " index " << index << " (" << floor << ", " << ceiling << "]";
            }
        }
    }
    // A long stretch without sums is passed block by block.
    const std::vector<std::int64_t> far{1, 3000000};
    const auto reachable = ReachableSums::build(far, 3000001, 1 << 23, always);
    ASSERT_TRUE(reachable);
    EXPECT_TRUE(reachable->anyBetween(0, 1, 3000001));
    EXPECT_FALSE(reachable->anyBetween(1, 1, 2999999));
    EXPECT_TRUE(reachable->anyBetween(0, 0, 2999999));
    EXPECT_FALSE(ReachableSums::build(far, 3000001, 1 << 20, always)); // 3 MB would not fit
}

// The divisor settles early and later sizes are only tested against it: by a mask while it is a
// power of two, by a remainder otherwise; a size it does not divide still brings it down.
TEST(LargestSubsetSum, DivisorOfSizesThatSettleLateOrNever)
{
    const std::vector<std::pair<std::vector<std::int64_t>, std::int64_t>> cases{
        {{6144, 10240, 14336, 1024}, 1024},
        {{4096, 8192, 6144}, 2048},
        {{12, 18, 8}, 2},
        {{2048 * 3, 2048 * 9, 2048 * 27, 5}, 1},
        {{0, 6, 9}, 3},
        {{0, 0}, 1},
        {{}, 1},
        {{700, 1400, 2100, 350}, 350},
        {{std::int64_t(1) << 61, std::int64_t(3) << 40}, std::int64_t(1) << 40},
        {{1000000, 3000000, 7000000}, 1000000},
        {{1000001, 3000000, 7000000}, 1},
    };
    for (const auto &[sizes, divisor] : cases)
        EXPECT_EQ(sizesDivisor(sizes), divisor) << testing::PrintToString(sizes);
}

} // namespace
