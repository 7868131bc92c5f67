// The fixed-point format: one rounding of the exact value, half away from zero, then padding.
#include "platform/Conversions.h"
#include "tests/platform/DecimalSeparatorScope.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace {

long double sumOfHundredths(int count)
{
    double sum = 0; // the way a double running total drifts
    for (int i = 0; i < count; ++i)
        sum += 0.01;
    return sum;
}

struct FixedCase {
    long double value;
    int precision;
    int digits;
    std::string pointText;
};

std::ostream &operator<<(std::ostream &out, const FixedCase &c)
{
    return out << c.pointText << " (precision " << c.precision << ", digits " << c.digits << ')';
}

class FixedFormat : public testing::TestWithParam<FixedCase> {};

TEST_P(FixedFormat, RoundsOnceAndPads)
{
    const FixedCase &c = GetParam();
    EXPECT_EQ(platform::FloatToStrF(c.value, c.precision, c.digits), c.pointText);
}

INSTANTIATE_TEST_SUITE_P(Percentages, FixedFormat,
                         testing::Values(FixedCase{595.0L / 600 * 100, 7, 2, "99.17"}, FixedCase{100, 7, 2, "100.00"},
                                         FixedCase{50, 7, 2, "50.00"}, FixedCase{sumOfHundredths(24), 7, 2, "0.24"},
                                         FixedCase{sumOfHundredths(5040), 7, 2, "50.40"}, FixedCase{0, 7, 2, "0.00"},
                                         FixedCase{681574399.0L / 681574400 * 100, 18, 2, "100.00"},
                                         FixedCase{1.0L / 3 * 100, 18, 2, "33.33"}, FixedCase{99.999L, 7, 2, "100.00"},
                                         FixedCase{-12.5L, 7, 2, "-12.50"}, FixedCase{0.004L, 7, 2, "0.00"},
                                         FixedCase{-0.004L, 7, 2, "0.00"}));

// Ties (exact binary halves) go away from zero; a value just below a half goes down even
// where rounding first to `precision` digits would have made a half of it.
INSTANTIATE_TEST_SUITE_P(Rounding, FixedFormat,
                         testing::Values(FixedCase{0.125L, 7, 2, "0.13"}, FixedCase{-0.125L, 7, 2, "-0.13"},
                                         FixedCase{0.375L, 7, 2, "0.38"}, FixedCase{2.5L, 7, 0, "3"},
                                         FixedCase{-2.5L, 7, 0, "-3"}, FixedCase{1.5L, 7, 0, "2"},
                                         FixedCase{2.675, 7, 2, "2.67"}, FixedCase{1.0049999999L, 4, 2, "1.00"},
                                         FixedCase{0.2449999L, 3, 2, "0.24"}, FixedCase{999.9996L, 7, 3, "1000.000"}));

// When `precision` significant digits end before `digits` decimals, they decide, and the
// rest is filled with zeros.
INSTANTIATE_TEST_SUITE_P(Precision, FixedFormat,
                         testing::Values(FixedCase{12345678.9L, 7, 2, "12345680.00"},
                                         FixedCase{1234.5678L, 3, 2, "1230.00"},
                                         FixedCase{999999.999L, 7, 2, "1000000.00"}, FixedCase{0.0123L, 2, 2, "0.01"},
                                         FixedCase{0.0129L, 1, 4, "0.0100"},
                                         FixedCase{1e30L, 18, 2, "1000000000000000000000000000000.00"},
                                         FixedCase{123.456L, 18, 0, "123"}));

TEST(FixedFormatSeparator, UsesTheCurrentSeparator)
{
    const DecimalSeparatorScope comma(",");
    EXPECT_EQ(platform::FloatToStrF(595.0L / 600 * 100, 7, 2), "99,17");
    EXPECT_EQ(platform::FloatToStrF(-3, 7, 2), "-3,00");
    EXPECT_EQ(platform::FloatToStrF(7, 7, 0), "7");
}

TEST(FixedFormatSeparator, NonFiniteValuesHaveFixedTexts)
{
    EXPECT_EQ(platform::FloatToStrF(std::numeric_limits<long double>::infinity(), 7, 2), "INF");
    EXPECT_EQ(platform::FloatToStrF(std::numeric_limits<long double>::quiet_NaN(), 7, 2), "NAN");
}

} // namespace
