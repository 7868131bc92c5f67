// Instances of the bin-packing literature with their known fewest discs: every plan valid, no
// plan below the fewest, no bound above them, and the fewest found and proven where the pattern
// LP's bound and its plans reach them.
#include "fill/packing/FewestDiscs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>

namespace {

struct KnownInstance {
    const char *file;
    int fewest;
    bool solved; // found and proven by the defaults
};

// t60_01: the exact search misses the 20 triplets, the plan read off the LP finds them.
// N1W1B1R0: L2 stays one short, the LP bound proves 18. BPP14 and TEST0022: the relaxation
// rounds up to one disc below the fewest, so nothing may claim the plan minimal at 61 or 14.
const KnownInstance knownInstances[] = {
    {"Falkenauer_t60_01.txt", 20, true},
    {"N1W1B1R0.txt", 18, true},
    {"Hard28_BPP14.txt", 62, false},
    {"Waescher_TEST0022.txt", 15, false},
};

struct Instance {
    std::int64_t capacity = 0;
    std::vector<std::int64_t> descending;
};

Instance readInstance(const std::string &name)
{
    std::ifstream in(std::string(ZEPU_LITERATURE_DIR) + "/" + name);
    std::int64_t count = 0;
    Instance instance;
    in >> count >> instance.capacity;
    std::int64_t size = 0;
    while (in >> size)
        instance.descending.push_back(size);
    EXPECT_EQ(std::int64_t(instance.descending.size()), count) << name;
    std::sort(instance.descending.begin(), instance.descending.end(), std::greater<>());
    return instance;
}

TEST(Literature, PlansValidClaimsTrueAndTheFewestWhereTheLpReachesThem)
{
    const KeepGoing going = [] { return true; };
    for (const KnownInstance &known : knownInstances) {
        SCOPED_TRACE(known.file);
        const Instance instance = readInstance(known.file);
        const FewestDiscs fewest = fewestDiscs(instance.descending, instance.capacity, {}, {}, {going, {}});
        std::vector<int> seen;
        for (const OrderedDisc &disc : fewest.discs) {
            EXPECT_LE(loadOf(disc.items, instance.descending), instance.capacity);
            seen.insert(seen.end(), disc.items.begin(), disc.items.end());
        }
        std::sort(seen.begin(), seen.end());
        std::vector<int> every(instance.descending.size());
        std::iota(every.begin(), every.end(), 0);
        EXPECT_EQ(seen, every);
        const int discs = static_cast<int>(fewest.discs.size());
        EXPECT_GE(discs, known.fewest);
        EXPECT_LE(fewest.lowerBound, known.fewest);
        if (known.solved) {
            EXPECT_EQ(discs, known.fewest);
            EXPECT_TRUE(fewest.minimal());
        }
    }
}

} // namespace
