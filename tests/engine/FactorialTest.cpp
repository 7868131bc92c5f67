// Factorial in Extended and the progress step derived from it.
#include "engine/Factorial.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Factorial, IsExactAsFarAsExtendedHoldsIt)
{
    EXPECT_EQ(Factorial(0), 1.0L);
    EXPECT_EQ(Factorial(1), 1.0L);
    EXPECT_EQ(Factorial(8), 40320.0L);
    EXPECT_EQ(Factorial(12), 479001600.0L);
    // 25! has 22 factors of two; the rest fits the 64-bit significand.
    __extension__ unsigned __int128 exact = 1;
    for (int factor = 2; factor <= 25; ++factor)
        exact *= unsigned(factor);
    EXPECT_EQ(Factorial(25), static_cast<long double>(exact));
}

TEST(Factorial, StaysWithinTheExtendedRangeForTheLargestCount)
{
    // 255! = 3.3508506849...e504, far beyond double and well within Extended.
    EXPECT_LT(std::fabs(Factorial(255) / 3.3508506849e504L - 1.0L), 1e-7L);
    EXPECT_LT(std::fabs(Factorial(26) / Factorial(25) - 26.0L), 1e-15L);
}

TEST(Factorial, StepsizeIsTheWholeNumberOfOrderingsPerHundredthOfAPercent)
{
    EXPECT_EQ(stepsizeFor(1), 0.0L);
    EXPECT_EQ(stepsizeFor(7), 0.0L); // 5040 / 10000
    EXPECT_EQ(stepsizeFor(8), 4.0L);
    EXPECT_EQ(stepsizeFor(9), 36.0L);
    EXPECT_EQ(stepsizeFor(10), 362.0L);
    EXPECT_EQ(stepsizeFor(12), 47900.0L);
    EXPECT_EQ(stepsizeFor(254), std::trunc(Factorial(254) / 10000));
}
