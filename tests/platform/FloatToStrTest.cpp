// The general number format and its reading back with StrToFloat.
#include "platform/Conversions.h"
#include "tests/platform/DecimalSeparatorScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace {

struct GeneralCase {
    long double value;
    std::string pointText; // as written with "." as the separator
};

std::ostream &operator<<(std::ostream &out, const GeneralCase &c)
{
    return out << c.pointText;
}

std::string withSeparator(std::string text, const std::string &separator)
{
    if (const auto point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, separator);
    return text;
}

class GeneralFormat : public testing::TestWithParam<GeneralCase> {};

TEST_P(GeneralFormat, WritesShortestFormWithEachSeparator)
{
    for (const std::string separator : {".", ",", "\xd9\xab"}) { // the last one is two bytes long
        const DecimalSeparatorScope scope(separator);
        EXPECT_EQ(platform::FloatToStr(GetParam().value), withSeparator(GetParam().pointText, separator))
            << "separator " << separator;
    }
}

// Whole numbers of up to 15 digits plainly; fractions in shortest form; from 1E15 up and
// below 0.00001 scientific, with the exponent as a plain signed number.
INSTANTIATE_TEST_SUITE_P(
    Values, GeneralFormat,
    testing::Values(GeneralCase{681574400, "681574400"}, GeneralCase{0, "0"}, GeneralCase{-0.0L, "0"},
                    GeneralCase{-5242880, "-5242880"}, GeneralCase{1048576000, "1048576000"},
                    GeneralCase{0.3L * 1024, "307.2"}, GeneralCase{0.5L, "0.5"}, GeneralCase{-0.25L, "-0.25"},
                    GeneralCase{123456.789L, "123456.789"}, GeneralCase{1.0L / 3, "0.333333333333333"},
                    GeneralCase{2.0L / 3, "0.666666666666667"}, GeneralCase{0.1L + 0.2L, "0.3"},
                    GeneralCase{999999999999999.0L, "999999999999999"}, GeneralCase{1e15L, "1E15"},
                    GeneralCase{9999999999999999.0L, "1E16"}, GeneralCase{1.5e20L, "1.5E20"},
                    GeneralCase{-1.5e20L, "-1.5E20"}, GeneralCase{1234567890123456789.0L, "1.23456789012346E18"},
                    GeneralCase{0.00001L, "0.00001"}, GeneralCase{0.000123L, "0.000123"}, GeneralCase{1e-7L, "1E-7"},
                    GeneralCase{0.0000012345L, "1.2345E-6"}, GeneralCase{1e4000L, "1E4000"},
                    GeneralCase{1e-4000L, "1E-4000"}));

TEST(GeneralFormatSpecial, NonFiniteValuesHaveFixedTexts)
{
    constexpr long double infinity = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(platform::FloatToStr(infinity), "INF");
    EXPECT_EQ(platform::FloatToStr(-infinity), "-INF");
    EXPECT_EQ(platform::FloatToStr(std::numeric_limits<long double>::quiet_NaN()), "NAN");
}

TEST(StrToFloatRoundTrip, GivesBackTheNumberToFifteenDigits)
{
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (const std::string separator : {".", ","}) {
        const DecimalSeparatorScope scope(separator);
        for (int i = 0; i < 2000; ++i) {
            const long double value = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0L, exponent(random));
            const std::string text = platform::FloatToStr(value);
            long double back = 0;
            ASSERT_TRUE(platform::StrToFloat(text, back)) << text;
            EXPECT_LE(std::fabs(back - value), std::fabs(value) * 5e-15L) << text;
            EXPECT_EQ(platform::FloatToStr(back), text);
        }
        for (const std::int64_t whole : {INT64_C(0), INT64_C(681574400), INT64_C(-5242880), INT64_C(999999999999999)}) {
            long double back = -1;
            ASSERT_TRUE(platform::StrToFloat(platform::FloatToStr(whole), back));
            EXPECT_EQ(back, whole);
        }
    }
}

TEST(StrToFloatReading, AcceptsOnlyTheCurrentSeparator)
{
    long double value = 0;
    {
        const DecimalSeparatorScope comma(",");
        ASSERT_TRUE(platform::StrToFloat("307,2", value));
        EXPECT_EQ(value, 307.2L);
        ASSERT_TRUE(platform::StrToFloat("-1,5E20", value));
        EXPECT_EQ(value, -1.5e20L);
        value = 42;
        EXPECT_FALSE(platform::StrToFloat("307.2", value));
        EXPECT_EQ(value, 42) << "a rejected text leaves the value alone";
    }
    ASSERT_TRUE(platform::StrToFloat("1E-7", value));
    EXPECT_EQ(value, 1e-7L);
    EXPECT_FALSE(platform::StrToFloat("307,2", value));
}

TEST(StrToFloatReading, RejectsWhatFloatToStrNeverWrites)
{
    for (const char *text : {"", "-", ".", "abc", "1E", "1E+", " 1", "1 ", "1.2.3", "0x10", "1E5000", "12a"}) {
        long double value = 42;
        EXPECT_FALSE(platform::StrToFloat(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 42);
    }
}

TEST(StrToFloatReading, ReadsTheNonFiniteTexts)
{
    long double value = 0;
    ASSERT_TRUE(platform::StrToFloat("INF", value));
    EXPECT_EQ(value, std::numeric_limits<long double>::infinity());
    ASSERT_TRUE(platform::StrToFloat("-INF", value));
    EXPECT_EQ(value, -std::numeric_limits<long double>::infinity());
    ASSERT_TRUE(platform::StrToFloat("NAN", value));
    EXPECT_TRUE(std::isnan(value));
}

} // namespace
