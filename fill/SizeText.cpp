// The size syntax, computed exactly in whole numbers: a fraction times a power of two is
// long-divided bit by bit, so nothing overflows and nothing is rounded twice.
#include "fill/SizeText.h"

#include <array>

namespace {

constexpr std::array<Medium, 6> knownMedia{{
    {"cd74", 681984000},
    {"cd80", 737280000},
    {"dvd", 4700372992},
    {"dvd-dl", 8543666176},
    {"bd25", 25025314816},
    {"bd50", 50050629632},
}};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The binary exponent of a multiple's letter; empty when `c` is none.
std::optional<int> multipleShift(char c)
{
    switch (c) {
    case 'K':
    case 'k':
        return 10;
    case 'M':
    case 'm':
        return 20;
    case 'G':
    case 'g':
        return 30;
    case 'T':
    case 't':
        return 40;
    default:
        return std::nullopt;
    }
}

} // namespace

std::span<const Medium> media()
{
    return knownMedia;
}

std::optional<std::int64_t> parseByteCount(std::string_view text)
{
    int shift = 0;
    if (!text.empty()) {
        if (const auto letter = multipleShift(text.back())) {
            shift = *letter;
            text.remove_suffix(1);
        }
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const bool hasPoint = point != std::string_view::npos;
    if (whole.empty() || (hasPoint && (shift == 0 || fraction.empty() || fraction.size() > 18)))
        return std::nullopt;
    std::int64_t bytes = 0;
    for (const char c : whole) {
        if (!isDigit(c) || bytes > (largestSize >> shift) / 10)
            return std::nullopt;
        bytes = bytes * 10 + (c - '0');
    }
    if (bytes > (largestSize >> shift))
        return std::nullopt;
    bytes <<= shift;
    // fraction * 2^shift, rounded down: numerator / 10^digits, one bit at a time.
    std::int64_t numerator = 0;
    std::int64_t denominator = 1;
    for (const char c : fraction) {
        if (!isDigit(c))
            return std::nullopt;
        numerator = numerator * 10 + (c - '0');
        denominator *= 10;
    }
    std::int64_t part = 0;
    for (int bit = 0; bit < shift; ++bit) {
        numerator *= 2;
        part = part * 2 + numerator / denominator;
        numerator %= denominator;
    }
    if (bytes + part > largestSize)
        return std::nullopt;
    return bytes + part;
}

std::optional<std::int64_t> parseDiscSize(std::string_view text)
{
    for (const Medium &medium : knownMedia)
        if (text == medium.name)
            return medium.bytes;
    return parseByteCount(text);
}
