// Number and time conversions: the size syntax, the display formats and their reading back.
#include "platform/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <langinfo.h>
#include <limits>
#include <locale.h>

namespace platform {

namespace {

std::string &currentSeparator()
{
    static std::string separator = systemDecimalSeparator();
    return separator;
}

// Decimal digits that stand for digits × 10^exponent, without leading or trailing zeros.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Correctly rounded, independent of the process locale (Qt sets LC_NUMERIC from the
// environment, which would turn strtold's point into a comma).
long double toExtended(const DecimalNumber &number)
{
    if (number.digits.empty())
        return 0;
    constexpr long double infinity = std::numeric_limits<long double>::infinity();
    // Magnitude bounds well outside the Extended range (about 3.6e-4951 to 1.19e4932), so the
    // exponent handed on stays small whatever the text said.
    const std::int64_t magnitude = std::int64_t(number.digits.size()) + number.exponent;
    if (magnitude > 4940)
        return number.negative ? -infinity : infinity;
    if (magnitude < -4960)
        return number.negative ? -0.0L : 0.0L;

    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string text = (number.negative ? "-" : "") + number.digits + "e" + std::to_string(number.exponent);
    return strtold_l(text.c_str(), nullptr, cLocale); // overflow gives HUGE_VALL, that is infinity
}

// Moves the digits seen so far into `number`, dropping zeros that carry no value.
void normalise(DecimalNumber &number, std::string digits, std::int64_t exponent)
{
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        number.digits.clear();
        number.exponent = 0;
        return;
    }
    const auto last = digits.find_last_not_of('0');
    exponent += std::int64_t(digits.size() - 1 - last);
    number.digits = digits.substr(first, last - first + 1);
    number.exponent = exponent;
}

// Reads an exponent's digits, saturating far beyond anything an Extended can take.
std::int64_t readExponentDigits(std::string_view text, std::size_t &position)
{
    constexpr std::int64_t saturation = std::int64_t(1) << 40;
    std::int64_t exponent = 0;
    while (position < text.size() && isDigit(text[position])) {
        if (exponent < saturation)
            exponent = exponent * 10 + (text[position] - '0');
        ++position;
    }
    return exponent;
}

// The exact decimal expansion of a finite, non-negative value, the point left out: the
// first `integerDigits` digits stand before it.
struct ExactDecimal {
    std::string digits;
    std::size_t integerDigits = 0;
};

ExactDecimal exactDecimal(long double magnitude)
{
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    constexpr int significandBits = std::numeric_limits<long double>::digits;
    // value = significand × 2^(binaryExponent − 64): that many fraction bits need as many
    // decimals to be written exactly.
    const int fractionDigits = std::max(0, significandBits - binaryExponent);
    std::string buffer(std::size_t(fractionDigits) + 4950, '\0');
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::fixed, fractionDigits);
    buffer.resize(std::size_t(written.ptr - buffer.data()));

    ExactDecimal exact;
    const auto point = buffer.find('.');
    exact.integerDigits = point == std::string::npos ? buffer.size() : point;
    if (point != std::string::npos)
        buffer.erase(point, 1);
    exact.digits = std::move(buffer);
    return exact;
}

std::string nonFiniteText(long double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

} // namespace

std::string systemDecimalSeparator()
{
    // newlocale with "" reads LC_ALL / LC_NUMERIC / LANG of the environment without touching
    // the process-wide locale.
    std::string separator = ".";
    if (locale_t numeric = newlocale(LC_NUMERIC_MASK, "", locale_t{})) {
        const char *radix = nl_langinfo_l(RADIXCHAR, numeric);
        if (radix != nullptr && *radix != '\0')
            separator = radix;
        freelocale(numeric);
    }
    return separator;
}

const std::string &decimalSeparator()
{
    return currentSeparator();
}

void setDecimalSeparator(std::string separator)
{
    currentSeparator() = std::move(separator);
}

ValResult Val(std::string_view text)
{
    ValResult result;
    const auto fail = [&](std::size_t position) {
        result.errorPosition = int(std::min<std::size_t>(position + 1, std::numeric_limits<int>::max()));
        return result;
    };

    std::size_t position = 0;
    while (position < text.size() && text[position] == ' ')
        ++position;
    if (position == text.size())
        return fail(text.size());

    DecimalNumber number;
    if (text[position] == '+' || text[position] == '-') {
        number.negative = text[position] == '-';
        ++position;
        if (position == text.size())
            return fail(text.size());
    }

    std::string mantissa;
    std::int64_t fractionDigits = 0;
    bool pointSeen = false;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (isDigit(c)) {
            mantissa += c;
            if (pointSeen)
                ++fractionDigits;
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
        } else {
            break;
        }
    }

    std::int64_t exponent = 0;
    if (position < text.size() && (text[position] == 'E' || text[position] == 'e')) {
        ++position;
        bool negativeExponent = false;
        if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
            negativeExponent = text[position] == '-';
            ++position;
        }
        if (position == text.size())
            return fail(text.size());
        if (!isDigit(text[position]))
            return fail(position);
        exponent = readExponentDigits(text, position);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (position < text.size())
        return fail(position);

    normalise(number, std::move(mantissa), exponent - fractionDigits);
    result.value = toExtended(number);
    return result;
}

std::string FloatToStr(long double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return "0";

    constexpr int significantDigits = 15;
    char buffer[64];
    // d.dddddddddddddde±x: the value rounded once to 15 significant digits.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                       significantDigits - 1);
    const std::string_view scientific(buffer, std::size_t(written.ptr - buffer));
    const auto exponentMark = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + exponentMark + 1 + (scientific[exponentMark + 1] == '+'),
                    scientific.data() + scientific.size(), exponent);
    std::string digits;
    for (char c : scientific.substr(0, exponentMark))
        if (c != '.')
            digits += c;
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text = value < 0 ? "-" : "";
    const std::string &separator = decimalSeparator();
    if (exponent >= significantDigits || exponent < -5) {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += separator + digits.substr(1);
        text += "E" + std::to_string(exponent);
    } else if (exponent < 0) {
        text += "0" + separator + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        const auto integerDigits = std::size_t(exponent) + 1;
        if (digits.size() <= integerDigits)
            text += digits + std::string(integerDigits - digits.size(), '0');
        else
            text += digits.substr(0, integerDigits) + separator + digits.substr(integerDigits);
    }
    return text;
}

std::string FloatToStrF(long double value, int precision, int digits)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    precision = std::clamp(precision, 1, 18);
    digits = std::clamp(digits, 0, 18);

    ExactDecimal exact = exactDecimal(std::fabs(value));
    // Keep digits down to 10^-digits, or fewer when `precision` significant digits end sooner.
    const auto firstSignificant = exact.digits.find_first_not_of('0');
    std::size_t kept = exact.integerDigits + std::size_t(digits);
    if (firstSignificant != std::string::npos)
        kept = std::min(kept, firstSignificant + std::size_t(precision));
    exact.digits.resize(std::max(exact.digits.size(), kept + 1), '0');

    // Half away from zero: the first dropped digit alone decides.
    std::string rounded = "0" + exact.digits.substr(0, kept);
    if (exact.digits[kept] >= '5') {
        auto carry = rounded.size();
        while (carry > 0 && rounded[carry - 1] == '9')
            rounded[--carry] = '0';
        ++rounded[carry - 1]; // the leading "0" absorbs the last carry
    }
    rounded.resize(exact.integerDigits + 1 + std::size_t(digits), '0');

    std::string integerPart = rounded.substr(0, exact.integerDigits + 1);
    integerPart.erase(0, std::min(integerPart.find_first_not_of('0'), integerPart.size() - 1));
    const std::string fractionPart = rounded.substr(exact.integerDigits + 1);
    const bool roundedToZero = rounded.find_first_not_of('0') == std::string::npos;

    std::string text = value < 0 && !roundedToZero ? "-" : "";
    text += integerPart;
    if (digits > 0)
        text += decimalSeparator() + fractionPart;
    return text;
}

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

bool StrToFloat(std::string_view text, long double &value)
{
    constexpr long double infinity = std::numeric_limits<long double>::infinity();
    if (text == "INF" || text == "-INF" || text == "NAN") {
        value = text == "NAN" ? std::numeric_limits<long double>::quiet_NaN() : text == "INF" ? infinity : -infinity;
        return true;
    }

    DecimalNumber number;
    std::size_t position = 0;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        number.negative = text[position++] == '-';

    std::string mantissa;
    std::int64_t fractionDigits = 0;
    while (position < text.size() && isDigit(text[position]))
        mantissa += text[position++];
    const std::string &separator = decimalSeparator();
    if (text.substr(position).starts_with(separator)) {
        position += separator.size();
        while (position < text.size() && isDigit(text[position])) {
            mantissa += text[position++];
            ++fractionDigits;
        }
    }
    if (mantissa.empty())
        return false;

    std::int64_t exponent = 0;
    if (position < text.size() && (text[position] == 'E' || text[position] == 'e')) {
        ++position;
        bool negativeExponent = false;
        if (position < text.size() && (text[position] == '+' || text[position] == '-'))
            negativeExponent = text[position++] == '-';
        if (position == text.size() || !isDigit(text[position]))
            return false;
        exponent = readExponentDigits(text, position);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (position != text.size())
        return false;

    normalise(number, std::move(mantissa), exponent - fractionDigits);
    const long double result = toExtended(number);
    if (!std::isfinite(result))
        return false;
    value = result;
    return true;
}

std::string TimeToStr(double dayFraction)
{
    constexpr double millisecondsPerDay = 86400000.0;
    if (!std::isfinite(dayFraction))
        return "00:00:00";
    // Floor modulo a day: a difference of two times of day across midnight still gives
    // the time that passed.
    double milliseconds = std::fmod(std::round(dayFraction * millisecondsPerDay), millisecondsPerDay);
    if (milliseconds < 0)
        milliseconds += millisecondsPerDay;
    const auto seconds = static_cast<long>(milliseconds) / 1000;

    char text[16];
    const auto twoDigits = [&](char *at, long number) {
        at[0] = char('0' + number / 10);
        at[1] = char('0' + number % 10);
    };
    twoDigits(text, seconds / 3600);
    text[2] = ':';
    twoDigits(text + 3, seconds / 60 % 60);
    text[5] = ':';
    twoDigits(text + 6, seconds % 60);
    return std::string(text, 8);
}

} // namespace platform
