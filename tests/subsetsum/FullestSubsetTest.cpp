// The fullest subset of many sizes and its parts, against enumerating every subset: the fill,
// its members, and that every bound it claims holds.
#include "subsetsum/FullestSubset.h"
#include "subsetsum/ExactSumByPairs.h"
#include "subsetsum/SubsetByParts.h"
#include "subsetsum/SubsetPicking.h"
#include "subsetsum/SubsetWithSum.h"
#include "subsetsum/SumBuckets.h"
#include "tests/subsetsum/FullestSubsetContract.h"
#include "tests/support/DrawnTuning.h"
#include "tests/support/PlainSubsetSum.h"
#include "tests/support/SubsetSumOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <numeric>
#include <random>
#include <set>
#include <string>

namespace {

const KeepGoing always = [] { return true; };

TEST(SumBuckets, ExactAtTheDivisorAndNeverMissingASumWhenCoarser)
{
    std::mt19937_64 random(11);
    for (int trial = 0; trial < 60; ++trial) {
        const auto sizes = unitSizes(random, 1 + trial % 14, false);
        const auto sums = distinctSubsetSums(sizes);
        const std::int64_t divisor = std::accumulate(sizes.begin(), sizes.end(), std::int64_t(0),
                                                     [](std::int64_t a, std::int64_t b) { return std::gcd(a, b); });
        for (const std::int64_t step : {divisor, divisor * 3, divisor * 64, sums.back() / 5 + 1}) {
            const std::uint64_t last = static_cast<std::uint64_t>(sums.back() / step / 2 + trial % 3);
            const auto buckets = SumBuckets::build(sizes, step, last, always);
            ASSERT_TRUE(buckets);
            std::set<std::uint64_t> holding; // buckets with a sum in them
            for (const std::int64_t sum : sums)
                if (static_cast<std::uint64_t>(sum / step) <= last)
                    holding.insert(static_cast<std::uint64_t>(sum / step));
            for (std::uint64_t bucket = 0; bucket <= last + 2; ++bucket) {
                SCOPED_TRACE(testing::Message() << "trial " << trial << " step " << step << " bucket " << bucket);
                if (holding.count(bucket)) {
                    EXPECT_TRUE(buckets->marked(bucket));
                } else if (step == divisor || bucket > last) {
                    EXPECT_FALSE(buckets->marked(bucket));
                }
                const std::uint64_t highest = *std::prev(holding.upper_bound(std::min(bucket, last)));
                if (step != divisor) {
                    EXPECT_GE(buckets->highestAtOrBelow(bucket), highest);
                    continue;
                }
                EXPECT_EQ(buckets->highestAtOrBelow(bucket), highest);
                const auto above = holding.lower_bound(bucket);
                EXPECT_EQ(buckets->lowestAtOrAbove(bucket),
                          above == holding.end() ? std::nullopt : std::optional<std::uint64_t>(*above));
                const std::uint64_t low = bucket / 2 + static_cast<std::uint64_t>(trial % 5);
                EXPECT_EQ(buckets->highestBetween(low, bucket),
                          highest >= low ? std::optional<std::uint64_t>(highest) : std::nullopt);
            }
        }
    }
}

// Tables of millions of sums, built a stretch of words at a time between questions: every
// sum marked, nothing else; at a coarser step, no sum missed.
TEST(SumBuckets, LongTablesHoldExactlyTheSubsetSums)
{
    const std::vector<std::int64_t> odd{4194301, 2097143, 1000003, 4160, 65, 64, 1};
    const auto coarse = SumBuckets::build(odd, 3, 3000000, always);
    ASSERT_TRUE(coarse);
    for (const std::int64_t sum : distinctSubsetSums(odd)) {
        if (sum / 3 <= 3000000) {
            EXPECT_TRUE(coarse->marked(static_cast<std::uint64_t>(sum / 3))) << sum;
        }
    }
    // A subset of j sizes lands up to j buckets above its sum / 3; none comes near the gap.
    EXPECT_FALSE(coarse->highestBetween(1004293 / 3 + 8, 2097143 / 3 - 1));

    for (const std::int64_t step : {1, 2048}) {
        std::vector<std::int64_t> sizes{4194301, 2097143, 1000003, 4160, 65, 64, 1};
        for (std::int64_t &size : sizes)
            size *= step;
        const auto sums = distinctSubsetSums(sizes);
        const std::uint64_t last = 7000000;
        int questions = 0;
        const auto buckets = SumBuckets::build(sizes, step, last, [&questions] { return ++questions > 0; });
        ASSERT_TRUE(buckets);
        EXPECT_GT(questions, 5); // asked between stretches of words, not once per size
        std::vector<std::uint64_t> marked;
        for (auto bucket = buckets->lowestAtOrAbove(0); bucket; bucket = buckets->lowestAtOrAbove(*bucket + 1))
            marked.push_back(*bucket);
        std::vector<std::uint64_t> expected;
        for (const std::int64_t sum : sums)
            if (static_cast<std::uint64_t>(sum / step) <= last)
                expected.push_back(static_cast<std::uint64_t>(sum / step));
        EXPECT_EQ(marked, expected) << "step " << step;
        // Nothing between 1000003 + 4160 + 65 + 64 + 1 and 2097143, across thousands of words.
        EXPECT_EQ(buckets->highestBetween(1004294, 2097142), std::nullopt);
        EXPECT_EQ(buckets->highestBetween(1004293, 2097142), 1004293u);
        EXPECT_EQ(buckets->highestBetween(6291446, 6291507), std::nullopt);
        EXPECT_EQ(buckets->highestBetween(1000000, 6291507), 6291445u);
    }
}

TEST(SubsetPicking, LargestSubsetByHalvesNamesItsMembers)
{
    std::mt19937_64 random(12);
    for (int trial = 0; trial < 80; ++trial) {
        const auto sizes = unitSizes(random, trial % 21);
        const auto sums = distinctSubsetSums(sizes);
        const std::int64_t limit = std::uniform_int_distribution<std::int64_t>(0, sums.back() + 3)(random);
        const auto best = largestSubsetByHalves(sizes, limit, always);
        ASSERT_TRUE(best);
        EXPECT_EQ(best->sum, largestAtMost(sums, limit)) << trial;
        EXPECT_EQ(sumOf(sizes, best->members), best->sum);
        EXPECT_TRUE(std::is_sorted(best->members.begin(), best->members.end()));
        EXPECT_EQ(std::adjacent_find(best->members.begin(), best->members.end()), best->members.end());
    }
}

TEST(SubsetWithSum, FindsMembersForEveryReachableSumAndNoneForOthers)
{
    std::mt19937_64 random(13);
    for (int trial = 0; trial < 40; ++trial) {
        const int count = 1 + trial % 45; // past the groups it lists whole
        auto sizes = unitSizes(random, count);
        for (auto &size : sizes)
            size = size % 5000 + 1; // keeps the bitsets small
        std::vector<int> subset;
        for (int at = 0; at < count; ++at)
            if (random() % 2)
                subset.push_back(at);
        const std::int64_t sum = sumOf(sizes, subset);
        const auto members = subsetWithSum(sizes, sum, always);
        ASSERT_TRUE(members) << trial;
        EXPECT_EQ(sumOf(sizes, *members), sum);
        EXPECT_TRUE(std::is_sorted(members->begin(), members->end()));
        EXPECT_EQ(std::adjacent_find(members->begin(), members->end()), members->end());
    }
    const std::vector<std::int64_t> even{4, 6, 10, 20, 2, 8, 12, 14, 16, 18, 22, 24, 26, 28, 30, 32, 34, 36};
    EXPECT_FALSE(subsetWithSum(even, 31, always));
    EXPECT_FALSE(subsetWithSum(even, std::accumulate(even.begin(), even.end(), std::int64_t(2)), always));
    EXPECT_EQ(subsetWithSum(even, 0, always), std::vector<int>{});
}

void expectSubsetOf(std::span<const std::int64_t> sizes, const std::vector<int> &members, std::int64_t sum)
{
    EXPECT_EQ(sumOf(sizes, members), sum);
    EXPECT_TRUE(std::is_sorted(members.begin(), members.end()));
    EXPECT_EQ(std::adjacent_find(members.begin(), members.end()), members.end());
}

TEST(ExactSumByPairs, NamesASubsetWithTheTargetSumAndFindsOneAmongManySizes)
{
    std::mt19937_64 random(15);
    const int trials = 40;
    int found = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const std::int64_t unit = trial % 2 == 0 ? 1 : 2048;
        auto sizes = trial % 4 == 3 ? fewFitting(random, 300 + 100 * trial, unit << 20, 20, unit, 40)
                                    : fewFitting(random, 300 + 100 * trial, unit << 20, 3 + trial % 5, unit);
        std::shuffle(sizes.begin(), sizes.end(), random);
        const std::int64_t target = std::accumulate(sizes.begin(), sizes.begin() + 2 + trial % 3, std::int64_t(0));
        std::sort(sizes.begin(), sizes.end());
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", target " << target);
        const auto members = subsetWithSumByPairs(sizes, target, std::uint64_t(1) << 18, random, always);
        if (members) {
            expectSubsetOf(sizes, *members, target);
            ++found;
        }
    }
    EXPECT_GE(found, trials * 9 / 10);
    // No subset of even sizes makes an odd sum.
    std::vector<std::int64_t> even;
    for (std::int64_t size = 2; size <= 4000; size += 2)
        even.push_back(size);
    EXPECT_FALSE(subsetWithSumByPairs(even, 4001, std::uint64_t(1) << 16, random, always));
}

// Every split ends on the fullest subset, or says that none is fuller than the sum known;
// cut short, what it found is still a subset above that sum. The split for one or two larger
// sizes at once is the lowest where no more of them fit.
TEST(SubsetByParts, EndsOnTheFullestSubsetAtEverySplitAndOnlyAboveWhatIsKnown)
{
    std::mt19937_64 random(16);
    for (int trial = 0; trial < 150; ++trial) {
        const std::int64_t unit = trial % 5 == 0 ? 2048 : 1;
        auto sizes = trial % 2 == 0 ? fewFitting(random, 1 + trial % 16, unit * 100000, 1 + trial % 4, unit,
                                                 trial % 3 == 0 ? 4 : 0)
                                    : unitSizes(random, 1 + trial % 16, false);
        std::sort(sizes.begin(), sizes.end());
        const auto sums = distinctSubsetSums(sizes);
        const std::int64_t limit = trial % 2 == 0 ? unit * 100000 + trial % 3
                                                  : std::uniform_int_distribution<std::int64_t>(0, sums.back())(random);
        const std::int64_t optimum = largestAtMost(sums, limit);
        const std::int64_t known =
            trial % 4 == 0 ? 0 : largestAtMost(sums, std::uniform_int_distribution<std::int64_t>(0, optimum)(random));
        const int count = static_cast<int>(sizes.size());
        std::vector<int> splits{0, std::uniform_int_distribution<int>(0, count)(random)};
        for (const int together : {1, 2}) {
            const int smaller = partsSplit(sizes, limit, together).smaller;
            splits.push_back(smaller);
            const auto runFits = [&](int from) {
                return from + together < count &&
                       std::accumulate(&sizes[std::size_t(from)], &sizes[std::size_t(from + together)] + 1,
                                       std::int64_t(0)) <= limit;
            };
            EXPECT_FALSE(runFits(smaller)) << "trial " << trial;
            if (smaller > 0) {
                EXPECT_TRUE(runFits(smaller - 1)) << "trial " << trial;
            }
        }
        for (const int smaller : splits) {
            SCOPED_TRACE(testing::Message()
                         << "trial " << trial << ", limit " << limit << ", known " << known << ", smaller " << smaller);
            const auto search = [&](std::uint64_t maxSteps) {
                return largestSubsetByParts(sizes, limit, smaller, known, maxSteps, std::size_t(1) << 26, always);
            };
            const PartsOutcome outcome = search(std::uint64_t(1) << 40);
            EXPECT_TRUE(outcome.finished);
            EXPECT_EQ(outcome.fuller.has_value(), optimum > known);
            if (outcome.fuller) {
                EXPECT_EQ(outcome.fuller->sum, optimum);
                expectSubsetOf(sizes, outcome.fuller->members, optimum);
            }
            const PartsOutcome cut = search(std::uint64_t(trial % 9));
            if (cut.fuller) {
                EXPECT_GT(cut.fuller->sum, known);
                EXPECT_LE(cut.fuller->sum, optimum);
                expectSubsetOf(sizes, cut.fuller->members, cut.fuller->sum);
            }
            if (cut.finished) {
                EXPECT_EQ(cut.fuller ? cut.fuller->sum : known, std::max(known, optimum));
            }
        }
    }
    // A bitset of the smaller sizes beyond the memory bound is not built.
    const std::vector<std::int64_t> sizes{1, 2, std::int64_t(1) << 40};
    const std::int64_t limit = std::int64_t(1) << 40;
    EXPECT_FALSE(largestSubsetByParts(sizes, limit, 2, 0, std::uint64_t(1) << 40, 1 << 20, always).finished);
}

void expectHonestFill(std::span<const std::int64_t> sizes, std::int64_t capacity, const FullestSubset &fill,
                      std::int64_t optimum)
{
    EXPECT_EQ(sumOf(sizes, fill.members), fill.sum);
    EXPECT_TRUE(std::is_sorted(fill.members.begin(), fill.members.end()));
    EXPECT_EQ(std::adjacent_find(fill.members.begin(), fill.members.end()), fill.members.end());
    for (const int member : fill.members)
        EXPECT_GT(sizes[std::size_t(member)], 0);
    EXPECT_LE(fill.sum, capacity);
    EXPECT_LE(fill.sum, optimum);
    EXPECT_GE(fill.upperBound, optimum);
    EXPECT_LE(fill.upperBound, fill.plainBound);
    EXPECT_GE(fill.plainBound, optimum);
    if (fill.optimal()) {
        EXPECT_EQ(fill.sum, optimum);
    }
}

// Limits that send the fills down one path each, with what that path must show over the trials.
struct PathCase {
    const char *name;
    FullestSubsetLimits limits;
    int boundedBelowThePlainBound; // at least so many fills neither optimal nor merely under the plain bound
    int provenBelowThePlainBound;  // at least so many optimal fills under the plain bound
};

std::vector<PathCase> pathCases()
{
    // No fill by pairs, no search by parts, small cores: the cores and then the proof.
    FullestSubsetLimits coresOnly;
    coresOnly.halvesCore = 4;
    coresOnly.bitsetCore = 5;
    coresOnly.bitsetCoreSums = 64;
    coresOnly.quietRounds = 3;
    coresOnly.quietRoundsBeforeExactProof = 3;
    coresOnly.proofWordSteps = std::uint64_t(1) << 22;
    coresOnly.eagerProofWordSteps = 0;
    coresOnly.pairSteps = 0;
    coresOnly.partsSteps = 0;
    FullestSubsetLimits coarseProof = coresOnly;
    coarseProof.maxBytes = 64;
    coarseProof.proofWordSteps = 40;
    FullestSubsetLimits partsAlone = coresOnly;
    partsAlone.partsSteps = FullestSubsetLimits{}.partsSteps;
    partsAlone.quietRounds = partsAlone.quietRoundsBeforeExactProof = 0;
    partsAlone.proofWordSteps = 0;
    return {{"coarse buckets bound fills that no exact proof reaches", coarseProof, 1, 0},
            {"the search by parts alone proves most fills that are not full", partsAlone, 0, 61}};
}

// Random sizes and capacities, each searched with the default limits, with limits drawn from
// their ranges, and with limits that force one path: every fill honest, every optimum it claims
// true, and optimal wherever the limits allow no less.
TEST(FullestSubset, MatchesEveryOptimumItClaimsAndBoundsItOtherwise)
{
    std::mt19937_64 random(14);
    std::mt19937_64 tunings(41);
    const std::vector<PathCase> paths = pathCases();
    std::vector<int> boundedBelow(paths.size(), 0);
    std::vector<int> provenBelow(paths.size(), 0);
    for (int trial = 0; trial < 200; ++trial) {
        auto sizes = unitSizes(random, 1 + trial % 20);
        if (trial % 7 == 0)
            sizes[0] = 0; // an empty file: never chosen, never counted
        const auto sums = distinctSubsetSums(sizes);
        const std::int64_t capacity = std::uniform_int_distribution<std::int64_t>(0, sums.back() * 3 / 4 + 1)(random);
        const std::int64_t optimum = largestAtMost(sums, capacity);
        const auto search = [&](const FullestSubsetLimits &limits, const std::string &name) {
            SCOPED_TRACE(testing::Message() << name << ", trial " << trial << ", capacity " << capacity);
            std::vector<std::int64_t> improvements;
            const FullestSubset fill = fullestSubset(sizes, capacity, limits,
                                                     {always, [&](std::int64_t sum) { improvements.push_back(sum); }});
            expectHonestFill(sizes, capacity, fill, optimum);
            if (limitsProveTheOptimum(sizes, capacity, limits, fill.plainBound)) {
                EXPECT_TRUE(fill.optimal());
            }
            EXPECT_FALSE(improvements.empty());
            EXPECT_TRUE(std::is_sorted(improvements.begin(), improvements.end()));
            if (!improvements.empty()) {
                EXPECT_EQ(improvements.back(), fill.sum);
            }
            return fill;
        };
        search({}, "defaults");
        for (int draw = 0; draw < 3; ++draw) {
            // Efforts and bytes up to 2^22, which these few sizes never need more of.
            const FullestSubsetLimits drawn = drawnTuning(tunings, fullestSubsetLimitRanges, std::uint64_t(1) << 22);
            search(drawn, "limits drawn: " + describeTuning(drawn, fullestSubsetLimitRanges));
        }
        for (std::size_t at = 0; at < paths.size(); ++at) {
            const FullestSubset fill = search(paths[at].limits, paths[at].name);
            boundedBelow[at] += fill.sum < fill.upperBound && fill.upperBound < fill.plainBound ? 1 : 0;
            provenBelow[at] += fill.optimal() && fill.sum < fill.plainBound ? 1 : 0;
        }
    }
    for (std::size_t at = 0; at < paths.size(); ++at) {
        EXPECT_GE(boundedBelow[at], paths[at].boundedBelowThePlainBound) << paths[at].name;
        EXPECT_GE(provenBelow[at], paths[at].provenBelowThePlainBound) << paths[at].name;
    }
}

// Hundreds and thousands of sizes with the default limits, against a plain bitset over every
// sum: few of them fitting at once with or without a fill to the last unit, repeated sizes,
// large with small, and many small ones; in bytes and in whole blocks.
TEST(FullestSubset, ManySizesReachTheOptimumAndProveIt)
{
    std::mt19937_64 random(17);
    using Shape = std::function<std::vector<std::int64_t>(std::int64_t capacity, std::int64_t unit)>;
    const std::vector<std::pair<const char *, Shape>> shapes{
        {"three fit, thousands", [&](std::int64_t c, std::int64_t u) { return fewFitting(random, 2000, c, 3, u); }},
        {"three fit, a hundred", [&](std::int64_t c, std::int64_t u) { return fewFitting(random, 100, c, 3, u); }},
        {"four fit, repeated", [&](std::int64_t c, std::int64_t u) { return fewFitting(random, 600, c, 4, u, 25); }},
        {"five fit", [&](std::int64_t c, std::int64_t u) { return fewFitting(random, 400, c, 5, u); }},
        {"twelve fit", [&](std::int64_t c, std::int64_t u) { return fewFitting(random, 800, c, 12, u); }},
        {"large and small",
         [&](std::int64_t c, std::int64_t u) {
             auto sizes = fewFitting(random, 450, c, 2, u);
             const auto small = fewFitting(random, 50, c / 50, 3, u);
             sizes.insert(sizes.end(), small.begin(), small.end());
             std::shuffle(sizes.begin(), sizes.end(), random);
             return sizes;
         }},
        {"many small", [&](std::int64_t c, std::int64_t u) { return fewFitting(random, 1500, c / 100, 50, u); }},
        {"six fit, none to the last unit",
         [&](std::int64_t c, std::int64_t u) {
             // Every size one unit above a multiple of 1000: j sizes end in j units.
             auto sizes = fewFitting(random, 300, c, 6, 1000 * u);
             for (std::int64_t &size : sizes)
                 size += u;
             return sizes;
         }},
    };
    for (const auto &[name, shape] : shapes) {
        for (const std::int64_t unit : {1, 2048}) {
            const std::int64_t capacity = unit * (std::int64_t(1) << 19) + (unit > 1 ? 777 : 0);
            const std::vector<std::int64_t> sizes = shape(capacity, unit);
            // Every size is a whole number of units: the checker counts the sums in units.
            const std::int64_t optimum = plainLargestSubsetSum(inUnits(sizes, unit), capacity / unit) * unit;
            const FullestSubset fill = fullestSubset(sizes, capacity, {}, {always, {}});
            SCOPED_TRACE(testing::Message() << name << ", unit " << unit);
            expectHonestFill(sizes, capacity, fill, optimum);
            EXPECT_EQ(fill.sum, optimum);
            EXPECT_TRUE(fill.optimal());
        }
    }
}

// The fullest fill within `capacity` by every subset, its sums in 128 bits: sizes near 2^61 add
// up past 2^63.
std::int64_t fullestOfLargeSizes(std::span<const std::int64_t> sizes, std::int64_t capacity)
{
    __extension__ typedef __int128 Wide;
    std::int64_t best = 0;
    for (std::uint32_t members = 0; members < (std::uint32_t(1) << sizes.size()); ++members) {
        Wide sum = 0;
        for (std::size_t at = 0; at < sizes.size(); ++at)
            if (members >> at & 1)
                sum += sizes[at];
        if (sum <= capacity)
            best = std::max(best, static_cast<std::int64_t>(sum));
    }
    return best;
}

// Sizes up to 2^61 (as --sizes-from gives them) whose sums pass 2^63: no sum may wrap round to a
// small one that seems to fit (it did in one list in five).
TEST(FullestSubset, SizesNear2To61WhoseSumsPass2To63)
{
    constexpr std::int64_t top = std::int64_t(1) << 61;
    struct Case {
        std::vector<std::int64_t> sizes;
        std::int64_t capacity;
    };
    std::vector<Case> cases{{{top, top, top, top, top - 1, 3, top - 5, top / 2 + 1, top / 2, 7}, top}};
    std::mt19937_64 random(61);
    for (int trial = 0; trial < 150; ++trial) {
        const int count = 6 + trial % 11;
        std::vector<std::int64_t> sizes;
        for (int at = 0; at < count; ++at)
            sizes.push_back(trial % 3 == 0 ? top - std::int64_t(random() % 1000)
                                           : std::uniform_int_distribution<std::int64_t>(top / 8, top)(random));
        cases.push_back({sizes, std::uniform_int_distribution<std::int64_t>(top / 2, top)(random)});
    }
    for (std::size_t at = 0; at < cases.size(); ++at) {
        const Case &each = cases[at];
        const FullestSubset fill = fullestSubset(each.sizes, each.capacity, {}, {always, {}});
        SCOPED_TRACE(testing::Message() << "case " << at);
        const std::int64_t optimum = fullestOfLargeSizes(each.sizes, each.capacity);
        EXPECT_EQ(fill.sum, optimum);
        EXPECT_GE(fill.upperBound, optimum);
        EXPECT_LE(fill.sum, each.capacity);
        __extension__ typedef __int128 Wide;
        Wide members = 0;
        for (const int member : fill.members)
            members += each.sizes[std::size_t(member)];
        EXPECT_EQ(members, Wide(fill.sum));
    }
}

// The first drawn list whose sums wrapped round: a fill 1.4% short was called optimal.
TEST(FullestSubset, ThirteenSizesNear2To61ThatOnceGaveAWorseFillCalledOptimal)
{
    const std::vector<std::int64_t> sizes{
        1312027977896717972, 1735751225517032056, 368503186239514963,  1108153968729194084, 996365782795875085,
        1610326877774659198, 1388296005251457882, 1618221352533462194, 859342223363552782,  919376323199682866,
        402873243312060948,  942495132146018065,  780354749922171814};
    const std::int64_t capacity = 1911649181362607035;
    const FullestSubset fill = fullestSubset(sizes, capacity, {}, {always, {}});
    const std::int64_t optimum = fullestOfLargeSizes(sizes, capacity);
    EXPECT_EQ(optimum, 1888508718651365898);
    EXPECT_EQ(fill.sum, optimum);
    EXPECT_GE(fill.upperBound, optimum);
}

TEST(FullestSubset, StoppedAtOnceItKeepsTheFirstFitAndTheBoundItKnows)
{
    const std::vector<std::int64_t> sizes{70, 50, 40, 30, 11, 9};
    const FullestSubset fill = fullestSubset(sizes, 100, {}, {[] { return false; }, {}});
    EXPECT_EQ(fill.members, (std::vector<int>{0, 3})); // 70 + 30, found before any question
    EXPECT_EQ(fill.sum, 100);
    EXPECT_TRUE(fill.optimal());

    const FullestSubset stopped = fullestSubset(sizes, 99, {}, {[] { return false; }, {}});
    EXPECT_EQ(stopped.members, (std::vector<int>{0, 4, 5})); // 70 + 11 + 9 by first fit
    EXPECT_EQ(stopped.sum, 90);
    EXPECT_EQ(stopped.upperBound, 99);
    EXPECT_FALSE(stopped.optimal());
}

TEST(FullestSubset, TakesEverythingThatFitsWhenAllOfItDoes)
{
    const std::vector<std::int64_t> sizes{5, 0, 200, 7};
    const FullestSubset fill = fullestSubset(sizes, 100, {}, {always, {}});
    EXPECT_EQ(fill.members, (std::vector<int>{0, 3}));
    EXPECT_EQ(fill.sum, 12);
    EXPECT_TRUE(fill.optimal());
    EXPECT_EQ(fill.plainBound, 12);
}

} // namespace
