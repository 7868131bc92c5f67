// The size syntax, computed exactly in 128-bit whole numbers: the fraction times the multiple
// is divided once, so nothing overflows and nothing is rounded twice.
#include "fill/SizeText.h"

#include "fill/WideBytes.h"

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

// How many steps of the base a multiple's letter stands for (K 1, M 2, G 3, T 4); 0 for none.
int multipleSteps(char c)
{
    switch (c) {
    case 'K':
    case 'k':
        return 1;
    case 'M':
    case 'm':
        return 2;
    case 'G':
    case 'g':
        return 3;
    case 'T':
    case 't':
        return 4;
    default:
        return 0;
    }
}

// The multiple that ends `text`, taken off it: K, KiB (1024) or KB (1000), and so on; 1 when
// there is none, 0 when the ending is no multiple.
WideBytes takeMultiple(std::string_view &text)
{
    WideBytes base = 1024;
    std::size_t suffix = 1;
    if (text.ends_with("iB")) {
        suffix = 3;
    } else if (text.ends_with('B')) {
        base = 1000;
        suffix = 2;
    }
    if (text.size() < suffix)
        return 0;
    const int steps = multipleSteps(text[text.size() - suffix]);
    if (steps == 0)
        return suffix == 1 ? 1 : 0;
    text.remove_suffix(suffix);
    WideBytes multiple = 1;
    for (int step = 0; step < steps; ++step)
        multiple *= base;
    return multiple;
}

} // namespace

std::span<const Medium> media()
{
    return knownMedia;
}

std::optional<std::int64_t> parseByteCount(std::string_view text)
{
    const WideBytes multiple = takeMultiple(text);
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const bool hasPoint = point != std::string_view::npos;
    if (multiple == 0 || whole.empty() || (hasPoint && (multiple == 1 || fraction.empty() || fraction.size() > 18)))
        return std::nullopt;
    WideBytes bytes = 0;
    for (const char c : whole) {
        if (!isDigit(c))
            return std::nullopt;
        bytes = bytes * 10 + static_cast<WideBytes>(c - '0');
        if (bytes > static_cast<WideBytes>(largestSize))
            return std::nullopt;
    }
    bytes *= multiple;
    // fraction * multiple / 10^digits, rounded down.
    WideBytes numerator = 0;
    WideBytes denominator = 1;
    for (const char c : fraction) {
        if (!isDigit(c))
            return std::nullopt;
        numerator = numerator * 10 + static_cast<WideBytes>(c - '0');
        denominator *= 10;
    }
    bytes += numerator * multiple / denominator;
    if (bytes > static_cast<WideBytes>(largestSize))
        return std::nullopt;
    return static_cast<std::int64_t>(bytes);
}

std::optional<std::int64_t> parseDiscSize(std::string_view text)
{
    for (const Medium &medium : knownMedia)
        if (text == medium.name)
            return medium.bytes;
    return parseByteCount(text);
}
