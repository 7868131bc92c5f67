// Tunings drawn at random within the ranges that stand beside each tunable (TunableRange):
// counts and efforts by orders of magnitude, so that small values come up as often as large ones,
// and now and then each end of the range; an optional value is left out half of the time.
#pragma once

#include "subsetsum/TunableRange.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>

template <class Value>
Value drawnWithin(std::mt19937_64 &random, Value least, Value most, std::uint64_t widest)
{
    if constexpr (std::is_same_v<Value, bool>) {
        return std::uniform_int_distribution<int>(least, most)(random) != 0;
    } else if constexpr (std::is_enum_v<Value>) {
        using Number = std::underlying_type_t<Value>;
        return static_cast<Value>(
            std::uniform_int_distribution<Number>(static_cast<Number>(least), static_cast<Number>(most))(random));
    } else if constexpr (std::is_floating_point_v<Value>) {
        return std::uniform_real_distribution<Value>(least, most)(random);
    } else {
        const auto span = std::min<std::uint64_t>(static_cast<std::uint64_t>(most - least), widest);
        switch (random() % 8) {
        case 0:
            return least;
        case 1:
            return static_cast<Value>(least + static_cast<Value>(span));
        default: {
            const int bits = std::uniform_int_distribution<int>(0, static_cast<int>(std::bit_width(span)))(random);
            const std::uint64_t below = bits == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bits) - 1;
            return static_cast<Value>(least + static_cast<Value>(std::min(span, random() & below)));
        }
        }
    }
}

template <class Value>
std::optional<Value> drawnWithin(std::mt19937_64 &random, std::optional<Value> least, std::optional<Value> most,
                                 std::uint64_t widest)
{
    if (random() % 2 == 0)
        return std::nullopt;
    return drawnWithin(random, *least, *most, widest);
}

// Settings with every tunable of `ranges` drawn; integer ranges wider than `widest` are cut to
// their first `widest` values, to keep a test's time within bounds.
template <class Settings, class... Values>
Settings drawnTuning(std::mt19937_64 &random, const std::tuple<TunableRange<Settings, Values>...> &ranges,
                     std::uint64_t widest = ~std::uint64_t(0), Settings settings = {})
{
    std::apply(
        [&](const auto &...range) {
            ((settings.*range.value = drawnWithin(random, range.least, range.most, widest)), ...);
        },
        ranges);
    return settings;
}

template <class Value>
void describeValue(std::ostream &text, const Value &value)
{
    if constexpr (std::is_enum_v<Value>)
        text << static_cast<long long>(value);
    else
        text << value;
}

template <class Value>
void describeValue(std::ostream &text, const std::optional<Value> &value)
{
    if (value)
        describeValue(text, *value);
    else
        text << "none";
}

// "name value, ..." for every tunable of `ranges`, for the message of a failed expectation.
template <class Settings, class... Values>
std::string describeTuning(const Settings &settings, const std::tuple<TunableRange<Settings, Values>...> &ranges)
{
    std::ostringstream text;
    std::apply(
        [&](const auto &...range) {
            ((text << range.name << ' ', describeValue(text, settings.*range.value), text << ", "), ...);
        },
        ranges);
    return text.str();
}
