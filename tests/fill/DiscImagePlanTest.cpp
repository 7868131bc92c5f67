// Plans checked by the image model where names share their data (hard links, followed links):
// a name away from its data's first name would store the data again, so no disc may count on it
// being free, and every disc's image must fit.
#include "fill/DiscImage.h"
#include "fill/DiscPlan.h"
#include "tests/fill/CheckedPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

const PlanWatch searching{[] { return true; }, {}};

// One file per unit in a few folders: data of up to `largest` bytes, a second name of an earlier
// file's data one time in three, and an empty file with a long name one time in eight.
Catalogue sharingCatalogue(std::mt19937_64 &random, int units, std::int64_t largest)
{
    Catalogue catalogue;
    for (int unit = 0; unit < units; ++unit) {
        const int at = static_cast<int>(catalogue.files.size());
        const std::string path = "folder" + std::to_string(random() % 4) + "/" +
                                 std::string(1 + random() % 180, static_cast<char>('a' + random() % 26)) +
                                 std::to_string(unit);
        ScannedFile &file = catalogue.add(path, std::uniform_int_distribution<std::int64_t>(1, largest)(random), 0, 0);
        file.dataKey = static_cast<std::uint32_t>(at + 1);
        if (unit > 0 && random() % 3 == 0) {
            const ScannedFile &first = catalogue.files[random() % std::size_t(unit)];
            file.size = first.size;
            file.dataKey = first.dataKey;
        } else if (random() % 8 == 0) {
            file.size = 0;
        }
        catalogue.units.push_back({at, 1, static_cast<std::uint32_t>(path.size())});
    }
    return catalogue;
}

} // namespace

// Before, a second name cost nothing and went on disc 1 wherever its data went: disc 1 came out
// over its room, and every unit then failed "alone" beside those names.
TEST(DiscImagePlan, SecondNamesGoWithTheirDataAndEveryImageFits)
{
    std::mt19937_64 random(31);
    for (int trial = 0; trial < 60; ++trial) {
        const std::int64_t largest = std::vector<std::int64_t>{3000, 200000, 900000}[std::size_t(trial % 3)];
        const Catalogue catalogue = sharingCatalogue(random, 4 + trial % 40, largest);
        const std::int64_t room = std::vector<std::int64_t>{1 << 20, 2 << 20, 700 << 10}[std::size_t(trial % 3)];
        ImagePlanning planning = isoImagePlanning(catalogue, room);
        const int discs = trial % 4 == 3 ? 2 : 0;
        const DiscRule rule = trial % 2 == 0 ? DiscRule::fewestDiscs : DiscRule::fullestFirst;
        const DiscPlan plan =
            checkedPlanDiscs(catalogue, planning.unitCosts, {planning.space, discs, rule}, {}, searching);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", room " << room << ", discs " << discs);

        // Where each unit went: a disc's number, or -1 left out as too large, or -2 not placed.
        std::vector<int> where(catalogue.units.size(), 0);
        std::vector<int> seen;
        for (std::size_t at = 0; at < plan.discs.size(); ++at) {
            const Disc &disc = plan.discs[at];
            EXPECT_EQ(disc.discSize, discImageSize(catalogue, disc.units).bytes());
            EXPECT_LE(disc.discSize, room) << "disc " << at + 1;
            for (const int unit : disc.units)
                where[std::size_t(unit)] = static_cast<int>(at) + 1;
            seen.insert(seen.end(), disc.units.begin(), disc.units.end());
        }
        for (const int unit : plan.tooLarge)
            where[std::size_t(unit)] = -1;
        for (const int unit : plan.unplaced)
            where[std::size_t(unit)] = -2;
        seen.insert(seen.end(), plan.tooLarge.begin(), plan.tooLarge.end());
        seen.insert(seen.end(), plan.unplaced.begin(), plan.unplaced.end());
        std::sort(seen.begin(), seen.end());
        std::vector<int> every(catalogue.units.size());
        std::iota(every.begin(), every.end(), 0);
        ASSERT_EQ(seen, every);

        for (std::size_t unit = 0; unit < catalogue.units.size(); ++unit) {
            const ScannedFile &file = catalogue.files[std::size_t(catalogue.units[unit].firstFile)];
            const std::size_t first = file.dataKey - 1;
            if (file.size > 0 && first != unit) {
                EXPECT_EQ(where[unit], where[first]) << "unit " << unit << " apart from its data's first name";
            }
            if (where[unit] == -1 && first == unit) {
                EXPECT_GT(discImageSize(catalogue, std::vector<int>{static_cast<int>(unit)}).bytes(), room);
            }
        }
    }
}

// Empty files cost nothing anywhere, but thousands of long names fill a small disc with their
// records alone: they spread over more discs rather than leave disc 1 over.
TEST(DiscImagePlan, RecordsAloneSpreadOverDiscs)
{
    Catalogue catalogue;
    for (int file = 0; file < 3000; ++file) {
        const std::string path = "folder/" + std::string(std::size_t(150 + file % 50), 'n') + std::to_string(file);
        catalogue.units.push_back({file, 1, static_cast<std::uint32_t>(path.size())});
        catalogue.add(path, 0, 0, 0);
    }
    const std::int64_t room = 700 << 10;
    for (const DiscRule rule : {DiscRule::fullestFirst, DiscRule::fewestDiscs}) {
        ImagePlanning planning = isoImagePlanning(catalogue, room);
        const DiscPlan plan = checkedPlanDiscs(catalogue, planning.unitCosts, {planning.space, 0, rule}, {}, searching);
        EXPECT_GT(plan.discs.size(), 1u);
        std::size_t placed = 0;
        for (const Disc &disc : plan.discs) {
            EXPECT_LE(disc.discSize, room);
            placed += disc.units.size();
        }
        EXPECT_EQ(placed, catalogue.units.size());
    }
}

// A disc whose image is within a sector of the room holds as much as any image can: optimal,
// with either rule, though the search on the costs proved nothing of the sort.
TEST(DiscImagePlan, AFullImageIsOptimal)
{
    for (const std::int64_t slack : {0, 1, 2047}) {
        Catalogue catalogue;
        // Three albums, each alone as large as a disc's image, and small files the costs
        // would take beside any of them.
        const std::vector<std::pair<std::string, std::int64_t>> files{
            {"albums/album number 1/01 the first track.flac", 900000},
            {"albums/album number 2/01 the first track.flac", 900000},
            {"albums/album number 3/01 the first track.flac", 900000},
            {"albums/cover.jpg", 3000},
            {"notes.txt", 100}};
        for (const auto &[path, size] : files) {
            catalogue.units.push_back(
                {static_cast<int>(catalogue.files.size()), 1, static_cast<std::uint32_t>(path.size())});
            catalogue.add(path, size, 0, 0);
        }
        const std::int64_t room = discImageSize(catalogue, std::vector<int>{0}).bytes() + slack;
        for (const DiscRule rule : {DiscRule::fullestFirst, DiscRule::fewestDiscs}) {
            ImagePlanning planning = isoImagePlanning(catalogue, room);
            const DiscPlan plan = planDiscs(catalogue, planning.unitCosts, {planning.space, 0, rule}, {}, searching);
            int full = 0;
            for (const Disc &disc : plan.discs) {
                if (disc.units.size() == 1 && disc.units.front() < 3) {
                    ++full;
                    EXPECT_LT(room - disc.discSize, 2048);
                    EXPECT_TRUE(disc.optimal()) << "slack " << slack;
                    EXPECT_EQ(disc.provenShortfall(), std::int64_t(0));
                }
            }
            EXPECT_EQ(full, 3) << "slack " << slack;
        }
    }
}
