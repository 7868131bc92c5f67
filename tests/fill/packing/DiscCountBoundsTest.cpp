// The lower bounds on the disc count at the edge of half a disc, where each bound changes its
// rule: two items of exactly half share a disc, and an item of half fits beside one just below
// it. Random sizes almost never land there.
#include "fill/packing/DiscCountBounds.h"
#include "tests/fill/packing/FewestDiscsOracle.h"

#include <gtest/gtest.h>

namespace {

TEST(DiscCountBounds, ItemsOfExactlyHalfADiscShareOne)
{
    constexpr std::int64_t dvd = 4700372992;
    struct Case {
        std::vector<std::int64_t> descending;
        std::int64_t capacity;
    };
    const std::vector<Case> cases{
        {{50, 50}, 100},
        {{50, 50, 50}, 100},
        {{50, 50, 50, 50}, 100},
        {{50, 50, 30, 20}, 100},
        {{51, 50, 49}, 100},
        {{60, 50, 50, 40}, 100},
        {{51, 50}, 101},
        {{1000, 1000, 1000, 1000, 1000, 1000}, 2000},
        {{dvd / 2, dvd / 2, dvd / 2, dvd / 2, 1}, dvd},
        {{dvd / 2, dvd / 2, dvd / 4, dvd / 4, dvd / 4, dvd / 4}, dvd},
    };
    for (const Case &each : cases) {
        const int fewest = fewestDiscsByEnumeration(each.descending, each.capacity);
        // Asked for more than any count, every bound is computed.
        const DiscCountBounds bounds = discCountBounds(each.descending, each.capacity, {}, 1000);
        SCOPED_TRACE(testing::Message() << each.descending.size() << " sizes, the largest " << each.descending.front()
                                        << ", onto " << each.capacity << ": " << fewest << " discs");
        EXPECT_LE(bounds.total, fewest);
        EXPECT_LE(bounds.martelloToth, fewest);
        EXPECT_LE(bounds.dualFeasible, fewest);
        EXPECT_GT(bounds.dualFeasible, 0);
        EXPECT_EQ(bounds.best(), fewest); // each of these is tight
    }
}

} // namespace
