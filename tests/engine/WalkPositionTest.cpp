// The walk position: block sizes in the factorial number system, and the progress steps
// they come to, counted in orderings up to 23 files and in shares of the walk beyond.
#include "engine/WalkPosition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>

namespace {

using Count = WalkPosition::Count;

// The position of an ordering, from the ranks of its files among those not yet placed.
Count positionOf(const WalkPosition &position, const std::vector<int> &ordering)
{
    Count passed = 0;
    std::vector<int> unplaced(ordering.size());
    std::iota(unplaced.begin(), unplaced.end(), 0);
    for (std::size_t depth = 0; depth < ordering.size(); ++depth) {
        const auto at = std::find(unplaced.begin(), unplaced.end(), ordering[depth]);
        passed += static_cast<Count>(at - unplaced.begin()) * position.blockSize(int(depth));
        unplaced.erase(at);
    }
    return passed;
}

TEST(WalkPosition, CountsEveryOrderingOfSixFilesInWalkOrder)
{
    const WalkPosition position(6, 1);
    std::vector<int> ordering{0, 1, 2, 3, 4, 5};
    Count expected = 0;
    do {
        ASSERT_EQ(positionOf(position, ordering), expected);
        ++expected;
    } while (std::next_permutation(ordering.begin(), ordering.end()));
    EXPECT_EQ(position.end(), Count(720));
    EXPECT_EQ(position.stepsAfter(720), 720u); // below 8 files every ordering is a step
}

TEST(WalkPosition, StepsEveryStepLimitOrderingsUpTo23Files)
{
    const WalkPosition eight(8, 4);
    EXPECT_EQ(eight.end(), Count(40320));
    EXPECT_EQ(eight.stepsAfter(39999), 9999u);
    EXPECT_EQ(eight.stepsAfter(40000), 10000u);
    EXPECT_EQ(eight.stepsAfter(eight.end()), 10080u);
    EXPECT_EQ(eight.positionOfStep(10000), Count(40000));

    // 23! = 25852016738884976640000 orderings, counted exactly.
    const WalkPosition many(23, 2585201673888497664ULL);
    const Count factorial23 = Count(2585201673888497664ULL) * 10000;
    EXPECT_EQ(many.end(), factorial23);
    EXPECT_EQ(many.blockSize(0), factorial23 / 23);
    EXPECT_EQ(many.stepsAfter(many.end()), 10000u);
    EXPECT_EQ(many.stepsAfter(many.end() - 1), 9999u);
}

class SharesOfTheWalk : public testing::TestWithParam<int> {};

// From 24 files on a complete walk makes its 10000 steps, and a position shows its share.
TEST_P(SharesOfTheWalk, EndAfter10000StepsAndShowTheShare)
{
    const int filecount = GetParam();
    const WalkPosition position(filecount, UINT64_MAX);
    EXPECT_EQ(position.stepsAfter(position.end()), 10000u);
    EXPECT_EQ(position.stepsAfter(position.end() - 1), 9999u);
    EXPECT_EQ(position.stepsAfter(position.positionOfStep(1234)), 1234u);
    EXPECT_EQ(position.stepsAfter(position.positionOfStep(1234) - 1), 1233u);
    // The last ordering lies behind every block but its own: almost the whole walk.
    std::vector<int> last(std::size_t(filecount), 0);
    std::iota(last.rbegin(), last.rend(), 0);
    EXPECT_EQ(position.stepsAfter(positionOf(position, last)), 9999u);
    // Passing half of the first file's choices is that share of the walk; rounded block
    // sizes may show it a hair late, by far less than a step, but never early.
    const Count half = Count(filecount / 2) * position.blockSize(0);
    const std::uint64_t exactSteps = std::uint64_t(10000 * (filecount / 2) / filecount);
    EXPECT_LE(position.stepsAfter(half), exactSteps);
    EXPECT_GE(position.stepsAfter(half + Count(filecount * filecount)), exactSteps);
    // Sibling blocks never add up to more than their parent's block.
    for (int depth = 1; depth < filecount; ++depth)
        EXPECT_LE(Count(filecount - depth) * position.blockSize(depth), position.blockSize(depth - 1));
}

INSTANTIATE_TEST_SUITE_P(LargeCatalogues, SharesOfTheWalk, testing::Values(24, 25, 60, 254));

} // namespace
