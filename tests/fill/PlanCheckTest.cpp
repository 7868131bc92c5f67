// The plan checker against plans broken by hand, one fault each: every fault is found, and a
// sound plan passes.
#include "fill/PlanCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Units of one file each, costs their sizes, discs of 100 bytes.
Catalogue smallCatalogue(const std::vector<std::pair<std::string, std::int64_t>> &files)
{
    Catalogue catalogue;
    for (const auto &[path, size] : files) {
        catalogue.units.push_back(
            {static_cast<int>(catalogue.files.size()), 1, static_cast<std::uint32_t>(path.size())});
        catalogue.add(path, size, 0, 0);
    }
    return catalogue;
}

Disc discOf(const Catalogue &catalogue, std::vector<int> units)
{
    Disc disc;
    for (const int unit : units) {
        const ScannedFile &file = catalogue.files[std::size_t(catalogue.units[std::size_t(unit)].firstFile)];
        disc.fill += file.size;
        disc.filesSize += file.size;
        ++disc.fileCount;
    }
    disc.units = std::move(units);
    disc.upperBound = disc.plainBound = disc.discSize = disc.fill;
    return disc;
}

TEST(PlanCheck, FindsEachFaultOfAPlanBrokenByHand)
{
    const Catalogue catalogue = smallCatalogue({{"a/x", 60}, {"b", 50}, {"c", 30}, {"d", 20}, {"huge", 101}});
    DiscPlan sound;
    sound.unitCosts = {60, 50, 30, 20, 101};
    sound.discs = {discOf(catalogue, {0, 2}), discOf(catalogue, {1, 3})};
    sound.tooLarge = {4};
    sound.lowerBound = 2;
    const PlanTerms terms{100, 100, blockDiscBytes(1)};
    ASSERT_EQ(planFaults(catalogue, sound, terms), std::vector<std::string>{});

    struct Case {
        const char *fault;
        std::function<void(DiscPlan &)> breaks;
    };
    const std::vector<Case> cases{
        {"unit 3 (d) is in the plan 0 times", [&](DiscPlan &plan) { plan.discs[1] = discOf(catalogue, {1}); }},
        {"unit 3 (d) is in the plan 2 times", [](DiscPlan &plan) { plan.unplaced = {3}; }},
        {"disc 1 takes 110 bytes, over the room of 100",
         [&](DiscPlan &plan) {
             plan.discs = {discOf(catalogue, {0, 1}), discOf(catalogue, {2, 3})};
             plan.discs[0].discSize = 100; // as a planner that counts wrong would say
         }},
        {"disc 2 says it takes 71 bytes; it takes 70", [](DiscPlan &plan) { plan.discs[1].discSize = 71; }},
        {"disc 1 says 3 files", [](DiscPlan &plan) { plan.discs[0].fileCount = 3; }},
        {"disc 1 says its fill is 91; its units cost 90", [](DiscPlan &plan) { plan.discs[0].fill = 91; }},
        {"disc 2's fill 50 is above its proven bound 40",
         [&](DiscPlan &plan) {
             plan.discs[1] = discOf(catalogue, {1});
             plan.discs[1].upperBound = 40;
             plan.discs.push_back(discOf(catalogue, {3}));
             plan.lowerBound = 3;
         }},
        {"disc 1 is called optimal, yet unit 2 of 30 fits beside its fill 60",
         [&](DiscPlan &plan) {
             plan.discs = {discOf(catalogue, {0}), discOf(catalogue, {1, 2, 3})};
         }},
        {"unit 3 of 20 fits beside its fill 60",
         [&](DiscPlan &plan) {
             plan.discs = {discOf(catalogue, {0}), discOf(catalogue, {1, 2})};
             plan.unplaced = {3};
             plan.lowerBound = 0;
         }},
        {"at least 3 discs are said to be needed; 2 hold the units", [](DiscPlan &plan) { plan.lowerBound = 3; }},
        {"3 discs are called the fewest, yet disc 3 and disc 2 fit on one",
         [&](DiscPlan &plan) {
             plan.discs = {discOf(catalogue, {0, 2}), discOf(catalogue, {1}), discOf(catalogue, {3})};
             plan.discs[1].upperBound = plan.discs[2].upperBound = 100;
             plan.lowerBound = 3;
         }},
        {"unit 3 (d) is left out as larger than a disc, yet fits on one alone",
         [&](DiscPlan &plan) {
             plan.discs[1] = discOf(catalogue, {1});
             plan.tooLarge.push_back(3);
         }},
    };
    for (const Case &each : cases) {
        DiscPlan broken = sound;
        each.breaks(broken);
        const std::vector<std::string> faults = planFaults(catalogue, broken, terms);
        std::string all;
        for (const std::string &fault : faults)
            all += fault + "\n";
        EXPECT_NE(all.find(each.fault), std::string::npos) << "looked for: " << each.fault << "\nfound:\n" << all;
    }
}

// A disc whose image is within a sector of the room is as full as any can be: optimal, though
// by the units' costs alone another would fit beside it. A whole step short it is not.
TEST(PlanCheck, AFullImageIsOptimalWhateverItsCostsLeave)
{
    const Catalogue catalogue = smallCatalogue({{"a", 60}, {"b", 10}});
    const DiscBytes imageOf = [](const Catalogue &files, std::span<const int> units) {
        std::int64_t bytes = 36; // the image's own file system
        for (const int unit : units)
            bytes += files.files[std::size_t(files.units[std::size_t(unit)].firstFile)].size;
        return bytes;
    };
    DiscPlan plan;
    plan.unitCosts = {60, 10};
    plan.discs = {discOf(catalogue, {0}), discOf(catalogue, {1})};
    for (Disc &disc : plan.discs)
        disc.discSize = imageOf(catalogue, disc.units);
    EXPECT_EQ(planFaults(catalogue, plan, {100, 100, imageOf, 8}), std::vector<std::string>{});
    EXPECT_EQ(planFaults(catalogue, plan, {100, 100, imageOf, 4}),
              std::vector<std::string>{"disc 1 is called optimal, yet unit 1 of 10 fits beside its fill 60"});
}

// Paths are checked on each disc: two files at one path, a file where a folder goes. On two
// discs they are no fault.
TEST(PlanCheck, FindsTwoFilesAtOnePathOrAFileWhereAFolderGoes)
{
    const Catalogue catalogue = smallCatalogue({{"a/x", 10}, {"b/x", 10}, {"a", 10}});
    Catalogue twice;
    twice.units = catalogue.units;
    twice.add("2023/IMG.JPG", 10, 0, 5);
    twice.add("2024/IMG.JPG", 10, 0, 5);
    twice.add("x/a", 10, 0, 2);
    DiscPlan plan;
    plan.unitCosts = {10, 10, 10};
    const PlanTerms terms{100, 100, blockDiscBytes(1)};
    plan.discs = {discOf(twice, {0, 1, 2})};
    plan.discs[0].upperBound = 100;
    EXPECT_EQ(planFaults(twice, plan, terms), std::vector<std::string>{"disc 1 holds two files at IMG.JPG"});
    plan.discs = {discOf(catalogue, {0, 1, 2})};
    plan.discs[0].upperBound = 100;
    EXPECT_EQ(planFaults(catalogue, plan, terms),
              std::vector<std::string>{"disc 1 holds a file at a, a folder of a/x"});
    plan.discs = {discOf(twice, {0, 2}), discOf(twice, {1})};
    plan.discs[0].upperBound = plan.discs[1].upperBound = 100;
    EXPECT_EQ(planFaults(twice, plan, terms), std::vector<std::string>{});
}

// With images, each disc is measured by the image model: files that fit as bytes can be over as
// an image.
TEST(PlanCheck, ImagesAreMeasuredByTheModel)
{
    const Catalogue catalogue = smallCatalogue({{"a", 100000}, {"b", 100000}});
    DiscPlan plan;
    plan.unitCosts = {100000, 100000};
    plan.discs = {discOf(catalogue, {0, 1})};
    const DiscBytes image = isoDiscBytes();
    const std::int64_t bytes = image(catalogue, plan.discs[0].units);
    EXPECT_GT(bytes, 200000);
    plan.discs[0].discSize = bytes;
    plan.discs[0].upperBound = 300000;
    EXPECT_EQ(planFaults(catalogue, plan, {bytes, 300000, image}), std::vector<std::string>{});
    EXPECT_EQ(planFaults(catalogue, plan, {bytes - 1, 300000, image}),
              std::vector<std::string>{"disc 1 takes " + std::to_string(bytes) + " bytes, over the room of " +
                                       std::to_string(bytes - 1)});
}

} // namespace
