// The size syntax: which texts are accepted, where a rejected one goes wrong, what value it reads.
#include "platform/Conversions.h"
#include "tests/platform/DecimalSeparatorScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace {

struct ValCase {
    std::string text;
    int errorPosition;
    long double value; // checked only for accepted texts
};

std::ostream &operator<<(std::ostream &out, const ValCase &c)
{
    return out << '"' << c.text << '"';
}

class ValSyntax : public testing::TestWithParam<ValCase> {};

TEST_P(ValSyntax, GivesErrorPositionAndExactValue)
{
    const ValCase &c = GetParam();
    const platform::ValResult result = platform::Val(c.text);
    EXPECT_EQ(result.errorPosition, c.errorPosition);
    if (c.errorPosition == 0) {
        EXPECT_EQ(result.value, c.value); // exact: each expected value is the nearest Extended
    }
}

constexpr long double infinity = std::numeric_limits<long double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Accepted, ValSyntax,
    testing::Values(ValCase{"650", 0, 650}, ValCase{" 650", 0, 650}, ValCase{"    650", 0, 650},
                    ValCase{"0.5", 0, 0.5L}, ValCase{".5", 0, 0.5L}, ValCase{"5.", 0, 5}, ValCase{"0.3", 0, 0.3L},
                    ValCase{"1e3", 0, 1000}, ValCase{"1E3", 0, 1000}, ValCase{"1e+3", 0, 1000},
                    ValCase{"1e-3", 0, 1e-3L}, ValCase{"2.5e-1", 0, 0.25L}, ValCase{"-5", 0, -5}, ValCase{"+5", 0, 5},
                    ValCase{" -0.25", 0, -0.25L}, ValCase{".", 0, 0}, ValCase{"-.", 0, 0}, ValCase{"e5", 0, 0},
                    ValCase{"0e99999", 0, 0}, ValCase{"000650.000", 0, 650}, ValCase{"1e0003", 0, 1000},
                    ValCase{"123456789012345678901234567890", 0, 123456789012345678901234567890.0L},
                    ValCase{"0.1000000000000000000000000000001", 0, 0.1000000000000000000000000000001L},
                    ValCase{"1e4000", 0, 1e4000L}, ValCase{"1e-4000", 0, 1e-4000L}, ValCase{"1e5000", 0, infinity},
                    ValCase{"-1e5000", 0, -infinity}, ValCase{"1e99999999999999999999999999", 0, infinity},
                    ValCase{"1e-5000", 0, 0}));

// Positions count from 1; a text that stops where something is still required is
// rejected at its length plus 1.
INSTANTIATE_TEST_SUITE_P(Rejected, ValSyntax,
                         testing::Values(ValCase{"650 ", 4, 0}, ValCase{"0,5", 2, 0}, ValCase{"12a", 3, 0},
                                         ValCase{"+", 2, 0}, ValCase{"-", 2, 0}, ValCase{"  -", 4, 0},
                                         ValCase{"", 1, 0}, ValCase{"   ", 4, 0}, ValCase{"1e", 3, 0},
                                         ValCase{"1e+", 4, 0}, ValCase{"1E-", 4, 0}, ValCase{"e", 2, 0},
                                         ValCase{"1ex", 3, 0}, ValCase{"1e3x", 4, 0}, ValCase{"1e3.5", 4, 0},
                                         ValCase{"1.2.3", 4, 0}, ValCase{"+-5", 2, 0}, ValCase{"\t650", 1, 0},
                                         ValCase{"1 000", 2, 0}, ValCase{"0x10", 2, 0}, ValCase{"abc", 1, 0},
                                         ValCase{"650\xc2\xa0", 4, 0}, ValCase{"65 0", 3, 0}));

TEST(ValLocale, PointIsAlwaysTheSeparatorOfTheSizeSyntax)
{
    const DecimalSeparatorScope comma(",");
    EXPECT_EQ(platform::Val("0.5").errorPosition, 0);
    EXPECT_EQ(platform::Val("0,5").errorPosition, 2);
}

} // namespace
