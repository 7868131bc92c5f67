// The sums of sizes close to powers of two, digit by digit.
#include "engine/bounds/NearPowersOfTwo.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

using Sum = NearPowersOfTwo::Sum;

// A window is looked at for so many values of P at most; wider ones are left open.
constexpr Sum mostUnitsLookedAt = 8;
// Every carry stays below the count of files (a catalogue holds at most 254).
constexpr std::size_t carryBound = 256;

// Sums near the largest the sizes allow may pass 64 bits once an offset is added.
__extension__ typedef __int128 Wide;

Wide floorDiv(Wide a, Wide b)
{
    return a / b - (a % b != 0 && a < 0);
}

Wide ceilDiv(Wide a, Wide b)
{
    return -floorDiv(-a, b);
}

struct NearestPower {
    int exponent;
    Sum offset;
};

// The power of two nearest to `size` (>= 1), the lower one on a tie.
NearestPower nearestPower(Sum size)
{
    const int below = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(size))) - 1;
    const Sum lower = Sum(1) << below;
    if (below == 62 || size - lower <= (lower << 1) - size)
        return {below, size - lower};
    return {below + 1, size - (lower << 1)};
}

} // namespace

NearPowersOfTwo::NearPowersOfTwo(std::span<const Sum> sizes, Sum limit)
{
    std::vector<NearestPower> powers;
    int lowest = 63;
    int highest = -1;
    Sum spread = 0;
    for (const Sum size : sizes)
        if (size >= 1 && size <= limit) {
            powers.push_back(nearestPower(size));
            lowest = std::min(lowest, powers.back().exponent);
            highest = std::max(highest, powers.back().exponent);
            const Sum offset = powers.back().offset < 0 ? -powers.back().offset : powers.back().offset;
            spread = std::min(spread + offset, Sum(1) << 62); // no U is larger
        } else {
            powers.push_back({-1, 0});
        }
    // Offsets that add up to less than a few U leave a narrow window a few P at most.
    applies_ = highest >= 0 && spread / mostUnitsLookedAt < (Sum(1) << lowest) && sizes.size() < carryBound;
    if (!applies_)
        return;
    unitExponent_ = lowest;
    steps_ = highest - lowest + 1;
    lowestOffset_.assign(sizes.size() + 1, 0);
    highestOffset_.assign(sizes.size() + 1, 0);
    choicesAt_.assign((sizes.size() + 1) * std::size_t(steps_) + 1, 0);
    // Per index from the last back, each power's offsets sorted: taking n of them adds between
    // the n smallest and the n largest. Laid out by index, then by power.
    std::vector<std::vector<Offsets>> perIndex(sizes.size() + 1);
    std::vector<std::vector<std::size_t>> startsPerIndex(sizes.size() + 1);
    std::vector<std::vector<Sum>> offsets(static_cast<std::size_t>(steps_));
    for (std::size_t index = sizes.size() + 1; index-- > 0;) {
        if (index < sizes.size()) {
            lowestOffset_[index] = lowestOffset_[index + 1];
            highestOffset_[index] = highestOffset_[index + 1];
            const NearestPower power = powers[index];
            if (power.exponent >= 0) {
                auto &group = offsets[std::size_t(power.exponent - lowest)];
                group.insert(std::upper_bound(group.begin(), group.end(), power.offset), power.offset);
                (power.offset < 0 ? lowestOffset_ : highestOffset_)[index] += power.offset;
            }
        }
        for (const auto &group : offsets) {
            startsPerIndex[index].push_back(perIndex[index].size());
            Sum smallest = 0;
            Sum largest = 0;
            perIndex[index].push_back({0, 0});
            for (std::size_t taken = 0; taken < group.size(); ++taken) {
                smallest += group[taken];
                largest += group[group.size() - 1 - taken];
                perIndex[index].push_back({smallest, largest});
            }
        }
    }
    for (std::size_t index = 0; index < perIndex.size(); ++index) {
        for (std::size_t step = 0; step < std::size_t(steps_); ++step)
            choicesAt_[index * std::size_t(steps_) + step] = choices_.size() + startsPerIndex[index][step];
        choices_.insert(choices_.end(), perIndex[index].begin(), perIndex[index].end());
    }
    choicesAt_.back() = choices_.size();
}

std::span<const NearPowersOfTwo::Offsets> NearPowersOfTwo::choices(int index, int step) const
{
    const std::size_t at = std::size_t(index) * std::size_t(steps_) + std::size_t(step);
    return std::span(choices_).subspan(choicesAt_[at], choicesAt_[at + 1] - choicesAt_[at]);
}

// The offsets of the sets of sizes from `index` on whose powers add up to `units` times U: the
// powers are taken from the smallest up, each leaving the digit of `units` at its place.
NearPowersOfTwo::Offsets NearPowersOfTwo::offsetsForUnits(int index, Sum units) const
{
    if (units < 0)
        return {};
    std::array<Offsets, carryBound> carried{};
    std::array<Offsets, carryBound> next{};
    carried[0] = {0, 0};
    std::size_t highestCarry = 0;
    for (int step = 0; step < steps_; ++step) {
        const std::span<const Offsets> taking = choices(index, step);
        const std::size_t mostTaken = taking.size() - 1;
        const std::size_t nextHighest = (highestCarry + mostTaken) / 2;
        std::fill(next.begin(), next.begin() + std::ptrdiff_t(nextHighest) + 1, Offsets{});
        const auto digit = static_cast<std::size_t>((units >> step) & 1);
        bool any = false;
        for (std::size_t carry = 0; carry <= highestCarry; ++carry) {
            const Offsets from = carried[carry];
            if (from.empty())
                continue;
            for (std::size_t taken = (digit ^ carry) & 1; taken <= mostTaken; taken += 2) {
                Offsets &to = next[(carry + taken) / 2];
                const Offsets added{from.low + taking[taken].low, from.high + taking[taken].high};
                to = to.empty() ? added : Offsets{std::min(to.low, added.low), std::max(to.high, added.high)};
                any = true;
            }
        }
        if (!any)
            return {};
        std::swap(carried, next);
        highestCarry = nextHighest;
    }
    const Sum rest = units >> steps_;
    return rest <= Sum(highestCarry) ? carried[std::size_t(rest)] : Offsets{};
}

bool NearPowersOfTwo::possiblyBetween(int index, Sum floor, Sum ceiling) const
{
    if (!applies_)
        return true;
    if (ceiling <= floor)
        return false;
    const Wide unit = Wide(1) << unitExponent_;
    // Every file adds at least one unit, so a nonempty set at least one.
    const Wide first = std::max<Wide>(1, ceilDiv(Wide(floor) + 1 - highestOffset_[std::size_t(index)], unit));
    const Wide last = floorDiv(Wide(ceiling) - lowestOffset_[std::size_t(index)], unit);
    if (last - first >= mostUnitsLookedAt)
        return true;
    for (Wide units = first; units <= last; ++units) {
        const Offsets offsets = offsetsForUnits(index, static_cast<Sum>(units));
        if (!offsets.empty() && std::max<Wide>(offsets.low, Wide(floor) + 1 - unit * units) <=
                                    std::min<Wide>(offsets.high, Wide(ceiling) - unit * units))
            return true;
    }
    return false;
}

NearPowersOfTwo::Sum NearPowersOfTwo::largestAtMost(Sum ceiling) const
{
    if (!applies_)
        return ceiling;
    const Wide unit = Wide(1) << unitExponent_;
    Wide largest = 0; // the empty set
    Wide units = floorDiv(Wide(ceiling) - lowestOffset_[0], unit);
    // Fewer units add up to less, whatever their offsets, once below the largest found.
    for (Sum looked = 0; units >= 1 && unit * units + highestOffset_[0] > largest; --units, ++looked) {
        if (looked == mostUnitsLookedAt)
            return ceiling;
        const Offsets offsets = offsetsForUnits(0, static_cast<Sum>(units));
        if (!offsets.empty() && offsets.low <= ceiling - unit * units)
            largest = std::max(largest, unit * units + std::min<Wide>(offsets.high, ceiling - unit * units));
    }
    return static_cast<Sum>(largest);
}
