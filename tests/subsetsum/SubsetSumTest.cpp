// The listed subset sums of suffixes of the sizes and the largest subset sum within a limit,
// against enumerating directly.
#include "subsetsum/LargestSubsetSum.h"
#include "subsetsum/ReachableSums.h"
#include "subsetsum/SuffixSubsetSums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

const KeepGoing always = [] { return true; };

std::vector<std::int64_t> allSubsetSums(std::span<const std::int64_t> sizes)
{
    std::vector<std::int64_t> sums;
    for (std::uint32_t mask = 0; mask < (1u << sizes.size()); ++mask) {
        std::int64_t sum = 0;
        for (std::size_t bit = 0; bit < sizes.size(); ++bit)
            if (mask & (1u << bit))
                sum += sizes[bit];
        sums.push_back(sum);
    }
    std::sort(sums.begin(), sums.end());
    return sums;
}

std::int64_t largestAtMost(const std::vector<std::int64_t> &sortedSums, std::int64_t limit)
{
    return *(std::upper_bound(sortedSums.begin(), sortedSums.end(), limit) - 1);
}

std::vector<std::int64_t> randomSizes(std::mt19937_64 &random, int count, std::int64_t largest)
{
    std::vector<std::int64_t> sizes(std::size_t(count), 0);
    for (auto &size : sizes)
        size = std::uniform_int_distribution<std::int64_t>(1, largest)(random);
    return sizes;
}

TEST(SuffixSubsetSums, ListsEverySuffixOfTheTail)
{
    std::mt19937_64 random(3);
    for (int trial = 0; trial < 40; ++trial) {
        const int count = 1 + trial % 10;
        const auto sizes = randomSizes(random, count, trial % 2 ? 20 : 1000000);
        const int width = std::min(count, 1 + trial % 7);
        const auto listed = SuffixSubsetSums::build(sizes, width, always);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->first(), count - width);
        for (int index = listed->first(); index <= count; ++index) {
            const auto expected = allSubsetSums(std::span(sizes).subspan(std::size_t(index)));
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

TEST(LargestSubsetSum, HalvesAndBitsetAgreeWithEverySubset)
{
    std::mt19937_64 random(5);
    for (int trial = 0; trial < 60; ++trial) {
        const int count = 1 + trial % 14;
        auto sizes = randomSizes(random, count, trial % 3 == 0 ? 30 : 5000);
        if (trial % 4 == 1)
            for (auto &size : sizes)
                size *= 6; // a common divisor
        const auto expectedSums = allSubsetSums(sizes);
        const auto tail = SuffixSubsetSums::build(sizes, count / 2, always);
        ASSERT_TRUE(tail);
        const std::int64_t total = expectedSums.back();
        for (const std::int64_t limit : {std::int64_t(0), total / 2 + 1, total - 1, total + 3}) {
            const std::int64_t expected = largestAtMost(expectedSums, limit);
            EXPECT_EQ(largestSubsetSumByHalves(sizes, *tail, limit, always), expected);
            EXPECT_EQ(largestSubsetSumByBitset(sizes, limit, std::size_t(1) << 20, always), expected);
        }
    }
}

TEST(ReachableSums, KnowsWhatEverySuffixCanAddBetweenTwoBounds)
{
    std::mt19937_64 random(8);
    for (int trial = 0; trial < 30; ++trial) {
        const int count = 1 + trial % 9;
        auto sizes = randomSizes(random, count, trial % 3 == 0 ? 12 : 3000);
        if (trial % 4 == 1)
            for (auto &size : sizes)
                size *= 10;
        const auto all = allSubsetSums(sizes);
        const std::int64_t limit = trial % 5 == 0 ? all.back() + 7 : all.back() * 2 / 3;
        const auto reachable = ReachableSums::build(sizes, limit, 1 << 20, always);
        ASSERT_TRUE(reachable);
        EXPECT_EQ(reachable->largest(), largestAtMost(all, limit));
        for (int index = 0; index <= count; ++index) {
            const auto sums = allSubsetSums(std::span(sizes).subspan(std::size_t(index)));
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

TEST(LargestSubsetSum, BitsetRefusesMoreRoomThanAllowedAndDividesFirst)
{
    const std::vector<std::int64_t> sizes{1000000, 3000000, 7000000};
    // 9500000 bits would need about 1.2 MB; divided by 1000000 the set is 10 bits.
    EXPECT_EQ(largestSubsetSumByBitset(sizes, 9500000, 8, always), 8000000);
    const std::vector<std::int64_t> coprime{1000001, 3000000, 7000000};
    EXPECT_FALSE(largestSubsetSumByBitset(coprime, 9500000, 1 << 20, always));
    EXPECT_EQ(sizesDivisor(sizes), 1000000);
    EXPECT_EQ(sizesDivisor(coprime), 1);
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
    };
    for (const auto &[sizes, divisor] : cases)
        EXPECT_EQ(sizesDivisor(sizes), divisor) << testing::PrintToString(sizes);
}

} // namespace
