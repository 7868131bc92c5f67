// The estimate of a disc's size as units come and go: each folder priced once while anything
// lies in it or below it, whatever the order, and the folders found by their paths on the disc.
#include "fill/DiscPrice.h"
#include "fill/DiscImage.h"
#include "fill/FolderPrices.h"
#include "fill/image/IsoImageSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Each unit one file at the path given, of `size` bytes.
Catalogue catalogueOf(const std::vector<std::string> &paths, std::int64_t size = 5000)
{
    Catalogue catalogue;
    for (const std::string &path : paths) {
        catalogue.units.push_back(
            {static_cast<int>(catalogue.files.size()), 1, static_cast<std::uint32_t>(path.size())});
        catalogue.add(path, size, 0, 0);
    }
    return catalogue;
}

// The folders held by these units and their parents, priced once each: what the estimate
// should count beyond the costs, computed apart from the counting it checks.
std::int64_t foldersPrice(const FolderPrices &prices, const std::multiset<int> &units)
{
    std::set<int> held;
    for (const int unit : units)
        for (int at = prices.unitStart[std::size_t(unit)]; at < prices.unitStart[std::size_t(unit) + 1]; ++at)
            for (int folder = prices.unitFolders[std::size_t(at)]; folder >= 0;
                 folder = prices.parent[std::size_t(folder)])
                held.insert(folder);
    std::int64_t price = 0;
    for (const int folder : held)
        price += prices.price[std::size_t(folder)];
    return price;
}

} // namespace

// A folder whose files come back after its subfolder's is one folder; each folder's parent is
// the folder its path lies in; a folder costs the image something.
TEST(FolderPrices, FoldersAreTheirPathsOnTheDisc)
{
    const Catalogue catalogue = catalogueOf({"a/x", "a/b/y", "a/z", "c/d/e/w", "top"});
    const FolderPrices prices = isoFolderPrices(catalogue);
    ASSERT_EQ(prices.price.size(), 5u); // a, a/b, c, c/d, c/d/e
    const auto folderOf = [&](int unit) {
        EXPECT_EQ(prices.unitStart[std::size_t(unit) + 1] - prices.unitStart[std::size_t(unit)], unit == 4 ? 0 : 1);
        return unit == 4 ? -1 : prices.unitFolders[std::size_t(prices.unitStart[std::size_t(unit)])];
    };
    EXPECT_EQ(folderOf(0), folderOf(2));
    EXPECT_EQ(prices.parent[std::size_t(folderOf(1))], folderOf(0));
    EXPECT_EQ(prices.parent[std::size_t(folderOf(0))], -1);
    const int deepest = folderOf(3);
    const int middle = prices.parent[std::size_t(deepest)];
    EXPECT_EQ(prices.parent[std::size_t(prices.parent[std::size_t(middle)])], -1);
    for (const std::int64_t price : prices.price)
        EXPECT_GE(price, 2048);
}

// In any order of units joining and leaving, the estimate is the overhead, the costs, the
// folders held and the last check's offset; and growth() is what add() then adds.
TEST(DiscPrice, CountsEachFolderOnceWhateverTheOrder)
{
    std::mt19937_64 random(25);
    std::vector<std::string> paths;
    for (int file = 0; file < 60; ++file) {
        std::string path;
        for (std::uint64_t level = random() % 5; level > 0; --level)
            path += "f" + std::to_string(random() % 3) + "/";
        paths.push_back(path + "file" + std::to_string(file));
    }
    const Catalogue catalogue = catalogueOf(paths);
    ImagePlanning planning = isoImagePlanning(catalogue, std::int64_t(1) << 30);
    const FolderPrices prices = planning.space.priceFolders();
    ASSERT_FALSE(prices.empty());
    for (int trial = 0; trial < 20; ++trial) {
        DiscPrice price(planning.space.overhead, prices, planning.unitCosts);
        std::multiset<int> held;
        std::int64_t costs = 0;
        const std::int64_t offset = trial * 100 - 700;
        price.checked(planning.space.overhead + offset);
        for (int step = 0; step < 200; ++step) {
            if (held.empty() || random() % 3 != 0) {
                const std::vector<int> group{static_cast<int>(random() % paths.size()),
                                             static_cast<int>(random() % paths.size())};
                const std::int64_t before = price.estimate();
                const std::int64_t growth = price.growth(group);
                for (const int unit : group) {
                    price.add(unit);
                    held.insert(unit);
                    costs += planning.unitCosts[std::size_t(unit)];
                }
                EXPECT_EQ(price.estimate() - before, growth) << "step " << step;
            } else {
                auto unit = held.begin();
                std::advance(unit, static_cast<long>(random() % held.size()));
                price.remove(*unit);
                costs -= planning.unitCosts[std::size_t(*unit)];
                held.erase(unit);
            }
            ASSERT_EQ(price.estimate(), planning.space.overhead + costs + foldersPrice(prices, held) + offset)
                << "trial " << trial << ", step " << step;
        }
    }
}

// Calibrated by a check, the estimate of that disc is the check.
TEST(DiscPrice, ACheckSetsTheEstimate)
{
    const Catalogue catalogue = catalogueOf({"a/b/one", "a/b/two", "a/c/three", "d/four"}, 300000);
    ImagePlanning planning = isoImagePlanning(catalogue, std::int64_t(1) << 30);
    const FolderPrices prices = planning.space.priceFolders();
    DiscPrice price(planning.space.overhead, prices, planning.unitCosts);
    const std::vector<int> units{0, 2, 3};
    for (const int unit : units)
        price.add(unit);
    EXPECT_LE(price.estimate(), discImageSize(catalogue, units).bytes() + 3 * 2048);
    price.checked(discImageSize(catalogue, units).bytes());
    EXPECT_EQ(price.estimate(), discImageSize(catalogue, units).bytes());
}
