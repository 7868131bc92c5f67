// Disc after disc against enumerating every subset of what is left: each disc the fullest,
// with blocks and units, and the units that are empty, too large or not placed.
#include "fill/DiscPlan.h"
#include "fill/BlockCosts.h"
#include "fill/DiscImage.h"
#include "tests/fill/CheckedPlan.h"
#include "tests/fill/packing/FewestDiscsOracle.h"
#include "tests/subsetsum/FullestSubsetContract.h"
#include "tests/support/DrawnTuning.h"
#include "tests/support/PlainSubsetSum.h"
#include "tests/support/SubsetSumOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>

namespace {

const PlanWatch searching{[] { return true; }, {}};

// Units of random files: `perUnit` files each at most, sizes in a random shape.
Catalogue randomCatalogue(std::mt19937_64 &random, int units, int perUnit)
{
    const std::int64_t largest = std::vector<std::int64_t>{40, 5000, 3000000}[random() % 3];
    Catalogue catalogue;
    for (int unit = 0; unit < units; ++unit) {
        const int files = 1 + static_cast<int>(random() % std::uint64_t(perUnit));
        catalogue.units.push_back({static_cast<int>(catalogue.files.size()), files,
                                   static_cast<std::uint32_t>(("unit" + std::to_string(unit)).size())});
        for (int file = 0; file < files; ++file)
            catalogue.add("unit" + std::to_string(unit) + "/" + std::to_string(file),
                          std::uniform_int_distribution<std::int64_t>(1, largest)(random), 0, 0);
    }
    return catalogue;
}

// What a check finds beyond the costs: every unit adds a record of 7 bytes, and one unit in
// nine hides 40 more.
DiscCheck recordsCheck(const std::vector<std::int64_t> &costs, std::int64_t overhead)
{
    return [&costs, overhead](std::span<const int> units) {
        std::int64_t size = overhead;
        for (const int unit : units)
            size += costs[std::size_t(unit)] + 7 + (unit % 9 == 4 ? 40 : 0);
        return size;
    };
}

// One disc, two discs and every disc, with the default limits (which solve these few units
// whole) and with limits drawn from their ranges: each disc no fuller than the fullest fill of
// what was left, its bound no lower, and that fill itself wherever it claims to be optimal or the
// limits leave it no other way.
TEST(DiscPlan, EveryDiscIsTheFullestFillOfWhatWasLeft)
{
    std::mt19937_64 tunings(27);
    for (const bool drawn : {false, true}) {
        std::mt19937_64 random(drawn ? 25 : 53);
        for (int trial = 0; trial < 120; ++trial) {
            // Efforts and bytes up to 2^22, which these few units never need more of.
            const FullestSubsetLimits limits =
                drawn ? drawnTuning(tunings, fullestSubsetLimitRanges, std::uint64_t(1) << 22) : FullestSubsetLimits{};
            const Catalogue catalogue = randomCatalogue(random, 1 + trial % 20, trial % 3 == 0 ? 4 : 1);
            const std::int64_t block = std::vector<std::int64_t>{1, 1, 2048, 100}[std::size_t(trial % 4)];
            std::int64_t total = 0;
            for (const ScannedFile &file : catalogue.files)
                total += roundedUp(file.size, block);
            const std::int64_t capacity = std::uniform_int_distribution<std::int64_t>(1, total / 2 + 1)(random);
            const DiscRequest request{{capacity, 0, {}}, std::vector<int>{2, 1, 0, 0, 0}[std::size_t(trial % 5)]};
            const DiscPlan plan =
                checkedPlanDiscs(catalogue, blockRoundedCosts(catalogue, block), request, limits, searching);
            SCOPED_TRACE(testing::Message() << "trial " << trial << ", capacity " << capacity << ", block " << block
                                            << ", limits " << describeTuning(limits, fullestSubsetLimitRanges));

            std::vector<int> left; // the units not yet placed, as the plan goes
            for (std::size_t unit = 0; unit < catalogue.units.size(); ++unit) {
                std::int64_t size = 0;
                for (int file = 0; file < catalogue.units[unit].fileCount; ++file)
                    size += roundedUp(catalogue.files[std::size_t(catalogue.units[unit].firstFile + file)].size, block);
                ASSERT_EQ(plan.unitCosts[unit], size);
                if (size <= capacity)
                    left.push_back(static_cast<int>(unit));
                else
                    EXPECT_NE(std::find(plan.tooLarge.begin(), plan.tooLarge.end(), int(unit)), plan.tooLarge.end());
            }
            for (const Disc &disc : plan.discs) {
                std::vector<std::int64_t> leftCosts;
                for (const int unit : left)
                    leftCosts.push_back(plan.unitCosts[std::size_t(unit)]);
                const std::int64_t fullest = fullestByEnumeration(leftCosts, capacity);
                EXPECT_LE(disc.fill, fullest);
                EXPECT_GE(disc.upperBound, fullest);
                if (disc.optimal() || limitsProveTheOptimum(leftCosts, capacity, limits, disc.plainBound)) {
                    EXPECT_EQ(disc.fill, fullest);
                    EXPECT_TRUE(disc.optimal());
                }
                std::int64_t fill = 0;
                int files = 0;
                for (const int unit : disc.units) {
                    const auto found = std::find(left.begin(), left.end(), unit);
                    ASSERT_NE(found, left.end()) << "unit " << unit << " placed twice or too large";
                    left.erase(found);
                    fill += plan.unitCosts[std::size_t(unit)];
                    files += catalogue.units[std::size_t(unit)].fileCount;
                }
                EXPECT_EQ(disc.fill, fill);
                EXPECT_EQ(disc.fileCount, files);
                EXPECT_TRUE(std::is_sorted(disc.units.begin(), disc.units.end()));
            }
            EXPECT_EQ(plan.unplaced, left);
            if (request.discs == 0) {
                EXPECT_TRUE(left.empty());
            } else {
                EXPECT_LE(plan.discs.size(), std::size_t(request.discs));
            }
        }
    }
}

// Hundreds of files of which a few fit a disc, in 2048-byte blocks, disc after disc and for a
// few discs: each disc proven fullest for what was left, against a plain bitset over every sum.
TEST(DiscPlan, ManyLargeFilesFillEachDiscFullestForWhatWasLeft)
{
    std::mt19937_64 random(23);
    const std::int64_t capacity = (std::int64_t(1) << 28) - 5000; // not a whole number of blocks
    Catalogue catalogue;
    for (int unit = 0; unit < 300; ++unit) {
        const bool small = unit % 10 == 0;
        const int files = unit % 7 == 0 ? 3 : 1;
        catalogue.units.push_back({static_cast<int>(catalogue.files.size()), files,
                                   static_cast<std::uint32_t>(("unit" + std::to_string(unit)).size())});
        for (int file = 0; file < files; ++file)
            catalogue.add(
                "unit" + std::to_string(unit) + "/" + std::to_string(file),
                std::uniform_int_distribution<std::int64_t>(small ? capacity / 100 : capacity / 7 / files,
                                                            small ? capacity / 20 : capacity / 2 / files)(random),
                0, 0);
    }
    for (const int discs : {0, 3}) {
        const DiscPlan plan =
            checkedPlanDiscs(catalogue, blockRoundedCosts(catalogue, 2048), {{capacity, 0, {}}, discs}, {}, searching);
        if (discs > 0) {
            EXPECT_EQ(plan.discs.size(), std::size_t(discs));
        }
        std::vector<int> left(catalogue.units.size());
        std::iota(left.begin(), left.end(), 0);
        for (const Disc &disc : plan.discs) {
            std::vector<std::int64_t> sizes;
            for (const int unit : left)
                sizes.push_back(plan.unitCosts[std::size_t(unit)]);
            SCOPED_TRACE(testing::Message() << "discs " << discs << ", " << left.size() << " units left");
            // Every cost is a whole number of blocks: the checker counts the sums in blocks.
            EXPECT_EQ(disc.fill, plainLargestSubsetSum(inUnits(sizes, 2048), capacity / 2048) * 2048);
            EXPECT_TRUE(disc.optimal());
            std::int64_t fill = 0;
            for (const int unit : disc.units) {
                const auto found = std::find(left.begin(), left.end(), unit);
                ASSERT_NE(found, left.end()) << "unit " << unit << " placed twice";
                left.erase(found);
                fill += plan.unitCosts[std::size_t(unit)];
            }
            EXPECT_EQ(disc.fill, fill);
        }
        EXPECT_EQ(plan.unplaced, left);
        EXPECT_EQ(left.empty(), discs == 0);
    }
}

TEST(DiscPlan, EmptyUnitsGoOnDiscOneAndTooLargeOnesAreLeftOut)
{
    Catalogue catalogue;
    const std::vector<std::pair<std::string, std::int64_t>> files{{"empty", 0}, {"big", 101}, {"a", 60},
                                                                  {"b", 50},    {"c", 40},    {"also-empty", 0}};
    for (const auto &[path, size] : files) {
        catalogue.units.push_back(
            {static_cast<int>(catalogue.files.size()), 1, static_cast<std::uint32_t>(path.size())});
        catalogue.add(path, size, 0, 0);
    }
    const DiscPlan plan =
        checkedPlanDiscs(catalogue, blockRoundedCosts(catalogue, 1), {{100, 0, {}}, 0}, {}, searching);
    ASSERT_EQ(plan.discs.size(), 2u);
    EXPECT_EQ(plan.discs[0].units, (std::vector<int>{0, 2, 4, 5})); // 60 + 40 and both empty files
    EXPECT_EQ(plan.discs[0].fill, 100);
    EXPECT_EQ(plan.discs[0].fileCount, 4);
    EXPECT_EQ(plan.discs[1].units, (std::vector<int>{3}));
    EXPECT_EQ(plan.tooLarge, (std::vector<int>{1}));
    EXPECT_TRUE(plan.unplaced.empty());

    const DiscPlan oneDisc =
        checkedPlanDiscs(catalogue, blockRoundedCosts(catalogue, 1), {{100, 0, {}}, 1}, {}, searching);
    EXPECT_EQ(oneDisc.discs.size(), 1u);
    EXPECT_EQ(oneDisc.unplaced, (std::vector<int>{3}));

    // Blocks of 64: 60, 50 and 40 take 64 each, and only one fits in 100.
    const DiscPlan blocks =
        checkedPlanDiscs(catalogue, blockRoundedCosts(catalogue, 64), {{100, 0, {}}, 0}, {}, searching);
    ASSERT_EQ(blocks.discs.size(), 3u);
    EXPECT_EQ(blocks.discs[0].fill, 64);
    EXPECT_EQ(roundedUp(std::int64_t(1) << 62, 3), std::int64_t(1) << 61 | 1); // past every capacity
}

// A check that finds more than the costs say: discs come out over and are filled again until they pass (disc
// after disc), or give units to other discs (the fewest discs), and a unit that fails alone is
// left out. The count's lower bound, computed on the costs, still holds.
TEST(DiscPlan, EveryDiscPassesItsCheck)
{
    std::mt19937_64 random(24);
    for (int trial = 0; trial < 120; ++trial) {
        const Catalogue catalogue = randomCatalogue(random, 1 + trial % 18, trial % 2 == 0 ? 3 : 1);
        const std::vector<std::int64_t> costs = blockRoundedCosts(catalogue, 1);
        const std::int64_t total = std::accumulate(costs.begin(), costs.end(), std::int64_t(0));
        const std::int64_t overhead = trial % 3 == 0 ? 0 : 11;
        const std::int64_t room = overhead + std::uniform_int_distribution<std::int64_t>(1, total / 2 + 60)(random);
        const DiscCheck check = recordsCheck(costs, overhead);
        const int discs = std::vector<int>{0, 0, 2}[std::size_t(trial % 3)];
        const DiscRule rule = trial % 2 == 0 ? DiscRule::fullestFirst : DiscRule::fewestDiscs;
        const DiscPlan plan = checkedPlanDiscs(catalogue, costs, {{room, overhead, check}, discs, rule}, {}, searching);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", room " << room << ", overhead " << overhead);
        if (discs == 0 && rule == DiscRule::fewestDiscs) {
            std::vector<std::int64_t> fitting;
            for (std::size_t unit = 0; unit < costs.size(); ++unit)
                if (check(std::vector<int>{static_cast<int>(unit)}) <= room)
                    fitting.push_back(costs[unit]);
            EXPECT_LE(plan.lowerBound, std::max(1, fewestDiscsByEnumeration(fitting, room - overhead)));
        }

        std::vector<int> seen;
        for (const Disc &disc : plan.discs) {
            EXPECT_EQ(disc.discSize, check(disc.units));
            EXPECT_LE(disc.discSize, room);
            EXPECT_GE(disc.upperBound, disc.fill);
            std::int64_t fill = 0;
            std::int64_t filesSize = 0;
            for (const int unit : disc.units) {
                fill += costs[std::size_t(unit)];
                const Unit &files = catalogue.units[std::size_t(unit)];
                for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file)
                    filesSize += catalogue.files[std::size_t(file)].size;
            }
            EXPECT_EQ(disc.fill, fill);
            EXPECT_EQ(disc.filesSize, filesSize);
            seen.insert(seen.end(), disc.units.begin(), disc.units.end());
        }
        for (const int unit : plan.tooLarge) {
            EXPECT_GT(check(std::span(&unit, 1)), room) << "unit " << unit << " fits alone";
            seen.push_back(unit);
        }
        seen.insert(seen.end(), plan.unplaced.begin(), plan.unplaced.end());
        std::sort(seen.begin(), seen.end());
        std::vector<int> every(catalogue.units.size());
        std::iota(every.begin(), every.end(), 0);
        EXPECT_EQ(seen, every);
        if (discs == 0) {
            EXPECT_TRUE(plan.unplaced.empty());
        }
    }
}

// With a check, mending a plan made on the costs leaves room on the discs it touches: the fewest
// discs never take more than disc after disc, which fills each disc fullest as it passes the
// check, and where they take as many, they are those discs.
TEST(DiscPlan, WithACheckTheFewestDiscsAreNeverMoreThanDiscAfterDisc)
{
    std::mt19937_64 random(26);
    for (int trial = 0; trial < 150; ++trial) {
        const Catalogue catalogue = randomCatalogue(random, 2 + trial % 30, trial % 2 == 0 ? 3 : 1);
        const std::vector<std::int64_t> costs = blockRoundedCosts(catalogue, 1);
        const std::int64_t total = std::accumulate(costs.begin(), costs.end(), std::int64_t(0));
        const std::int64_t overhead = 11;
        const std::int64_t room =
            overhead + std::uniform_int_distribution<std::int64_t>(total / 8 + 1, total / 2 + 60)(random);
        const DiscSpace space{room, overhead, recordsCheck(costs, overhead)};
        const DiscPlan sequential =
            checkedPlanDiscs(catalogue, costs, {space, 0, DiscRule::fullestFirst}, {}, searching);
        const DiscPlan fewest = checkedPlanDiscs(catalogue, costs, {space, 0, DiscRule::fewestDiscs}, {}, searching);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", room " << room);
        ASSERT_LE(fewest.discs.size(), sequential.discs.size());
        EXPECT_LE(fewest.lowerBound, static_cast<int>(fewest.discs.size()));
        EXPECT_GE(fewest.lowerBound, sequential.lowerBound);
        if (fewest.discs.size() == sequential.discs.size()) {
            for (std::size_t at = 0; at < fewest.discs.size(); ++at)
                EXPECT_EQ(fewest.discs[at].units, sequential.discs[at].units) << "disc " << at + 1;
        }
    }
}

// The fewest discs for units of several files in blocks: as many as enumeration finds, claimed
// the fewest only when they are, fullest first, with the empty files on disc 1.
TEST(DiscPlan, FewestDiscsOfUnitsInBlocks)
{
    std::mt19937_64 random(25);
    for (int trial = 0; trial < 200; ++trial) {
        Catalogue catalogue = randomCatalogue(random, 1 + trial % 14, trial % 3 == 0 ? 3 : 1);
        catalogue.units.push_back({static_cast<int>(catalogue.files.size()), 1, 5});
        catalogue.add("empty", 0, 0, 0);
        const std::int64_t block = std::vector<std::int64_t>{1, 2048, 100}[std::size_t(trial % 3)];
        const std::vector<std::int64_t> costs = blockRoundedCosts(catalogue, block);
        const std::int64_t total = std::accumulate(costs.begin(), costs.end(), std::int64_t(0));
        const std::int64_t capacity = std::uniform_int_distribution<std::int64_t>(1, total / 2 + 1)(random);
        const DiscPlan plan =
            checkedPlanDiscs(catalogue, costs, {{capacity, 0, {}}, 0, DiscRule::fewestDiscs}, {}, searching);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", capacity " << capacity << ", block " << block);
        std::vector<std::int64_t> fitting;
        for (const std::int64_t cost : costs)
            if (cost > 0 && cost <= capacity)
                fitting.push_back(cost);
        EXPECT_EQ(static_cast<int>(plan.discs.size()), std::max(1, fewestDiscsByEnumeration(fitting, capacity)));
        EXPECT_TRUE(plan.minimal());
        ASSERT_FALSE(plan.discs.empty());
        EXPECT_TRUE(std::binary_search(plan.discs[0].units.begin(), plan.discs[0].units.end(),
                                       static_cast<int>(catalogue.units.size()) - 1));
        for (std::size_t at = 1; at < plan.discs.size(); ++at)
            EXPECT_GE(plan.discs[at - 1].fill, plan.discs[at].fill);
        EXPECT_TRUE(plan.unplaced.empty());
    }
}

TEST(DiscPlan, OnceStoppedEveryDiscStillTakesAFirstFit)
{
    std::mt19937_64 random(22);
    const Catalogue catalogue = randomCatalogue(random, 300, 1);
    const DiscPlan plan = checkedPlanDiscs(catalogue, blockRoundedCosts(catalogue, 1), {{4000000, 0, {}}, 0}, {},
                                           {[] { return false; }, {}});
    std::vector<int> placed;
    for (const Disc &disc : plan.discs) {
        EXPECT_LE(disc.fill, 4000000);
        EXPECT_GE(disc.upperBound, disc.fill);
        placed.insert(placed.end(), disc.units.begin(), disc.units.end());
    }
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed.size() + plan.tooLarge.size(), catalogue.units.size());
    EXPECT_EQ(std::adjacent_find(placed.begin(), placed.end()), placed.end());
}

// Every disc of ten units comes out one record over its check and gives a unit away. Told to
// stop, the plan still passes its check and places every unit, but each unit given away tries
// the last disc only, not every gap: checks grow with the units, not with units times discs.
TEST(DiscPlan, OnceStoppedMendingTakesAFewChecksAUnit)
{
    constexpr int units = 2000;
    Catalogue catalogue;
    for (int unit = 0; unit < units; ++unit) {
        catalogue.units.push_back({unit, 1, static_cast<std::uint32_t>(("unit" + std::to_string(unit)).size())});
        catalogue.add("unit" + std::to_string(unit), 100, 0, 0);
    }
    const std::vector<std::int64_t> costs(units, 100);
    int checks = 0;
    const DiscCheck check = [&](std::span<const int> onDisc) {
        ++checks;
        return std::int64_t(101) * static_cast<std::int64_t>(onDisc.size()); // a byte each the costs leave out
    };
    const DiscPlan plan = checkedPlanDiscs(catalogue, costs, {{1000, 0, check}, 0, DiscRule::fewestDiscs}, {},
                                           {[] { return false; }, {}});
    std::size_t placed = 0;
    for (const Disc &disc : plan.discs) {
        EXPECT_LE(disc.discSize, 1000);
        placed += disc.units.size();
    }
    EXPECT_EQ(placed, std::size_t(units));
    EXPECT_LT(checks, 4 * units);
}

// Where the space knows what each unit adds at least, mending passes over the discs that cannot
// take a unit without checking them: the same plan, from fewer checks.
TEST(DiscPlan, WhatAUnitAddsAtLeastSparesChecksAndChangesNoPlan)
{
    std::mt19937_64 random(27);
    int fewer = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const Catalogue catalogue = randomCatalogue(random, 20 + trial % 40, 1);
        const std::vector<std::int64_t> costs = blockRoundedCosts(catalogue, 1);
        const std::int64_t total = std::accumulate(costs.begin(), costs.end(), std::int64_t(0));
        const std::int64_t overhead = 11;
        const std::int64_t room =
            overhead + std::uniform_int_distribution<std::int64_t>(total / 12 + 1, total / 3)(random);
        int checks = 0;
        const DiscCheck records = recordsCheck(costs, overhead);
        const DiscCheck counted = [&](std::span<const int> units) {
            ++checks;
            return records(units);
        };
        const DiscRule rule = trial % 2 == 0 ? DiscRule::fullestFirst : DiscRule::fewestDiscs;
        const DiscPlan plain = checkedPlanDiscs(catalogue, costs, {{room, overhead, counted}, 0, rule}, {}, searching);
        const int plainChecks = std::exchange(checks, 0);
        // Each unit adds its cost and a record of 7 bytes to any disc.
        std::vector<std::int64_t> least(costs);
        for (std::int64_t &bytes : least)
            bytes += 7;
        const DiscPlan spared =
            checkedPlanDiscs(catalogue, costs, {{room, overhead, counted, least}, 0, rule}, {}, searching);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", room " << room);
        ASSERT_EQ(spared.discs.size(), plain.discs.size());
        for (std::size_t at = 0; at < plain.discs.size(); ++at)
            EXPECT_EQ(spared.discs[at].units, plain.discs[at].units) << "disc " << at + 1;
        EXPECT_EQ(spared.tooLarge, plain.tooLarge);
        EXPECT_LE(checks, plainChecks);
        fewer += checks < plainChecks ? 1 : 0;
    }
    EXPECT_GT(fewer, 0);
}

// Told to stop with every unit to place and the image check, the discs left go first fit in the
// catalogue's order where that needs no more discs than first-fit decreasing: their files lie
// together, in few folders, which keeps the checks cheap. However they are laid, every disc
// passes the check of its image, and every unit is placed once.
TEST(DiscPlan, OnceStoppedWithAnImageEveryDiscPassesItsCheck)
{
    std::mt19937_64 random(31);
    Catalogue catalogue;
    for (int folder = 0; folder < 30; ++folder) {
        for (int file = 0; file < 80; ++file) {
            const std::string path = "album " + std::to_string(folder) + "/IMG_" + std::to_string(file) + ".jpg";
            catalogue.units.push_back(
                {static_cast<int>(catalogue.files.size()), 1, static_cast<std::uint32_t>(path.size())});
            catalogue.add(path, std::uniform_int_distribution<std::int64_t>(1000000, 8000000)(random), 0, 0);
        }
    }
    for (const std::int64_t room : {std::int64_t(200000000), std::int64_t(681984000)}) {
        for (const DiscRule rule : {DiscRule::fewestDiscs, DiscRule::fullestFirst}) {
            const ImagePlanning planning = isoImagePlanning(catalogue, room);
            const DiscPlan plan = checkedPlanDiscs(catalogue, planning.unitCosts, {planning.space, 0, rule}, {},
                                                   {[] { return false; }, {}});
            SCOPED_TRACE(testing::Message() << "room " << room << ", rule " << static_cast<int>(rule));
            std::vector<int> placed;
            for (const Disc &disc : plan.discs) {
                EXPECT_EQ(disc.discSize, discImageSize(catalogue, disc.units).bytes());
                EXPECT_LE(disc.discSize, room);
                placed.insert(placed.end(), disc.units.begin(), disc.units.end());
            }
            std::sort(placed.begin(), placed.end());
            std::vector<int> every(catalogue.units.size());
            std::iota(every.begin(), every.end(), 0);
            EXPECT_EQ(placed, every);
            EXPECT_TRUE(plan.tooLarge.empty());
            EXPECT_LE(plan.lowerBound, static_cast<int>(plan.discs.size()));
        }
    }
}

// Told to stop, the fewest discs are looked for no further than disc after disc: where they need
// as many discs, that plan would be kept, so its discs are not checked. Each disc is checked once.
TEST(DiscPlan, OnceStoppedAPlanNoShorterIsNotChecked)
{
    std::mt19937_64 random(27);
    for (int trial = 0; trial < 40; ++trial) {
        const Catalogue catalogue = randomCatalogue(random, 30 + trial, 1);
        const std::vector<std::int64_t> costs = blockRoundedCosts(catalogue, 1);
        const std::int64_t largest = *std::max_element(costs.begin(), costs.end());
        int checks = 0;
        const DiscCheck exact = [&](std::span<const int> units) {
            ++checks;
            std::int64_t size = 0;
            for (const int unit : units)
                size += costs[std::size_t(unit)];
            return size;
        };
        const DiscRequest request{{largest + largest / 3, 0, exact}, 0, DiscRule::fewestDiscs};
        const DiscPlan plan = planDiscs(catalogue, costs, request, {}, {[] { return false; }, {}});
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        EXPECT_EQ(checks, static_cast<int>(plan.discs.size()));
        expectPlanHolds(catalogue, plan, termsOf(request, costs)); // after the count: it checks each disc again
        for (const Disc &disc : plan.discs)
            EXPECT_EQ(disc.discSize, exact(disc.units));
        EXPECT_LE(plan.lowerBound, static_cast<int>(plan.discs.size()));
    }
}

} // namespace
