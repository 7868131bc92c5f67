// The sums of sizes close to round numbers, digit by digit.
#include "engine/bounds/NearRoundSizes.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

using Sum = NearRoundSizes::Sum;

// A window is looked at for so many values of P at most; wider ones are left open.
constexpr Sum mostUnitsLookedAt = 8;
// The answers kept: 2^16 slots of 24 bytes.
constexpr int knownSlotBits = 16;
// What the powers above one can add, counted no further (far beyond any carry).
constexpr Sum mostReachAbove = Sum(1) << 40;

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

// size = factor * base^exponent + offset.
struct Split {
    int exponent = -1;
    Sum factor = 0;
    Sum offset = 0;
};

// The factors of the round numbers of each base.
std::span<const Sum> factorsOf(Sum base)
{
    static constexpr Sum binary[] = {1, 3, 5, 7};
    static constexpr Sum decimal[] = {1, 2, 5};
    if (base == 2)
        return binary;
    return decimal;
}

// The round number of the base nearest to `size` (>= 1); on a tie the smaller factor, then the
// lower power.
Split nearestSplit(Sum size, Sum base)
{
    Split nearest;
    for (const Sum factor : factorsOf(base)) {
        // The largest power whose multiple is at most the size, or 1, and the next one.
        Wide multiple = factor;
        int exponent = 0;
        while (multiple * base <= size) {
            multiple *= base;
            ++exponent;
        }
        for (int above = 0; above <= 1; ++above, multiple *= base) {
            const Wide offset = Wide(size) - multiple;
            if (multiple < Wide(1) << 62 &&
                (nearest.exponent < 0 || (offset < 0 ? -offset : offset) < std::abs(nearest.offset)))
                nearest = {exponent + above, factor, static_cast<Sum>(offset)};
        }
    }
    return nearest;
}

struct Splits {
    std::vector<Split> perSize; // exponent -1 for a size that never fits
    int lowest = 63;
    int highest = -1;
    Sum spread = 0; // the sum of the offsets' magnitudes
};

// Every size that fits as a round number of the base plus an offset, where the offsets add up to
// less than a few of the smallest power: a narrow window then holds a few P at most.
std::optional<Splits> splitAll(std::span<const Sum> sizes, Sum limit, Sum base)
{
    Splits splits;
    Sum &spread = splits.spread;
    for (const Sum size : sizes)
        if (size >= 1 && size <= limit) {
            splits.perSize.push_back(nearestSplit(size, base));
            splits.lowest = std::min(splits.lowest, splits.perSize.back().exponent);
            splits.highest = std::max(splits.highest, splits.perSize.back().exponent);
            spread = std::min(spread + std::abs(splits.perSize.back().offset), Sum(1) << 62); // no U is larger
        } else {
            splits.perSize.push_back({});
        }
    if (splits.highest < 0)
        return std::nullopt;
    Wide unit = 1;
    for (int exponent = 0; exponent < splits.lowest; ++exponent)
        unit *= base;
    if (spread / mostUnitsLookedAt >= unit)
        return std::nullopt;
    return splits;
}

} // namespace

NearRoundSizes::NearRoundSizes(std::span<const Sum> sizes, Sum limit)
{
    // The base whose round numbers lie nearest, powers of two on a tie.
    std::optional<Splits> found;
    for (const Sum base : {2, 10})
        if (auto splits = splitAll(sizes, limit, base); splits && (!found || splits->spread < found->spread)) {
            found = std::move(splits);
            base_ = base;
        }
    applies_ = found.has_value();
    if (!applies_)
        return;
    const std::vector<Split> &splits = found->perSize;
    const int lowest = found->lowest;
    for (int exponent = 0; exponent < lowest; ++exponent)
        unit_ *= base_;
    steps_ = found->highest - lowest + 1;
    lowestOffset_.assign(sizes.size() + 1, 0);
    highestOffset_.assign(sizes.size() + 1, 0);
    tables_.assign((sizes.size() + 1) * std::size_t(steps_), Table{});
    // From the last index back, each power's files so far; a file changes only its own power's
    // table, and the others are shared with the index after it.
    std::vector<std::vector<Split>> groups(static_cast<std::size_t>(steps_));
    choices_.push_back({0, 0}); // taking nothing of a power without files
    for (Table &none : std::span(tables_).subspan(sizes.size() * std::size_t(steps_)))
        none = {0, 1};
    for (std::size_t index = sizes.size(); index-- > 0;) {
        const std::size_t here = index * std::size_t(steps_);
        const std::size_t after = here + std::size_t(steps_);
        std::copy(tables_.begin() + std::ptrdiff_t(after),
                  tables_.begin() + std::ptrdiff_t(after + std::size_t(steps_)),
                  tables_.begin() + std::ptrdiff_t(here));
        lowestOffset_[index] = lowestOffset_[index + 1];
        highestOffset_[index] = highestOffset_[index + 1];
        const Split split = splits[index];
        if (split.exponent < 0)
            continue;
        (split.offset < 0 ? lowestOffset_ : highestOffset_)[index] += split.offset;
        const auto step = std::size_t(split.exponent - lowest);
        groups[step].push_back(split);
        // The fewest and the most the files of this power add, per amount: a knapsack over them.
        Sum most = 0;
        for (const Split &file : groups[step])
            most += file.factor;
        std::vector<Offsets> table{Offsets{0, 0}};
        table.resize(std::size_t(most) + 1);
        Sum reached = 0;
        for (const Split &file : groups[step]) {
            for (Sum amount = reached; amount >= 0; --amount) {
                const Offsets from = table[std::size_t(amount)];
                if (from.empty())
                    continue;
                Offsets &to = table[std::size_t(amount + file.factor)];
                to = to.empty() ? Offsets{from.low + file.offset, from.high + file.offset}
                                : Offsets{std::min(to.low, from.low + file.offset),
                                          std::max(to.high, from.high + file.offset)};
            }
            reached += file.factor;
        }
        tables_[here + step] = {choices_.size(), table.size()};
        choices_.insert(choices_.end(), table.begin(), table.end());
    }
    // The carry into each power is at most the carry into the last plus the most its files add,
    // over the base.
    std::size_t carry = 0;
    for (int step = 0; step < steps_; ++step) {
        carry = (carry + tables_[std::size_t(step)].count - 1) / std::size_t(base_);
        carryBound_ = std::max(carryBound_, carry);
    }
    known_.assign(std::size_t(1) << knownSlotBits, Known{});
    reachAbove_.assign(tables_.size(), 0);
    for (std::size_t index = 0; index <= sizes.size(); ++index) {
        const std::size_t here = index * std::size_t(steps_);
        for (int step = steps_ - 2; step >= 0; --step) {
            const auto above = static_cast<Sum>(tables_[here + std::size_t(step) + 1].count - 1);
            reachAbove_[here + std::size_t(step)] =
                std::min(above + base_ * reachAbove_[here + std::size_t(step) + 1], mostReachAbove);
        }
    }
}

std::span<const NearRoundSizes::Offsets> NearRoundSizes::choices(int index, int step) const
{
    const Table table = tables_[std::size_t(index) * std::size_t(steps_) + std::size_t(step)];
    return std::span(choices_).subspan(table.begin, table.count);
}

// The offsets of the sets of sizes from `index` on whose multiples of powers add up to `units`
// times U: the powers are taken from the smallest up, each leaving the digit of `units` at its
// place.
NearRoundSizes::Offsets NearRoundSizes::offsetsForUnits(int index, Sum units) const
{
    if (units < 0)
        return {};
    // A key holds P below 2^55 and an index below 256; other answers are not kept.
    if (units >= Sum(1) << 55 || index >= 256)
        return carryDigits(index, units);
    const auto key = static_cast<std::uint64_t>(units) << 8 | static_cast<std::uint64_t>(index);
    Known &slot = known_[(key * 0x9E3779B97F4A7C15ULL) >> (64 - knownSlotBits)];
    if (slot.key != key)
        slot = {key, carryDigits(index, units)};
    return slot.offsets;
}

NearRoundSizes::Offsets NearRoundSizes::carryDigits(int index, Sum units) const
{
    // With the base known to the compiler, its divisions are shifts and multiplications.
    return base_ == 2 ? carryDigitsIn<2>(index, units) : carryDigitsIn<10>(index, units);
}

template <std::size_t base>
NearRoundSizes::Offsets NearRoundSizes::carryDigitsIn(int index, Sum units) const
{
    std::vector<Offsets> carried(carryBound_ + 1);
    std::vector<Offsets> next(carryBound_ + 1);
    carried[0] = {0, 0};
    std::size_t lowestCarry = 0;
    std::size_t highestCarry = 0;
    const std::size_t at = std::size_t(index) * std::size_t(steps_);
    auto left = static_cast<std::size_t>(units); // the digits not yet left behind
    for (int step = 0; step < steps_; ++step) {
        const std::span<const Offsets> taking = choices(index, step);
        const std::size_t mostTaken = taking.size() - 1;
        const std::size_t nextHighest = (highestCarry + mostTaken) / base;
        std::fill(next.begin(), next.begin() + std::ptrdiff_t(nextHighest) + 1, Offsets{});
        const std::size_t digit = left % base;
        left /= base;
        for (std::size_t carry = lowestCarry; carry <= highestCarry; ++carry) {
            const Offsets from = carried[carry];
            if (from.empty())
                continue;
            // The amounts taken here that leave the digit, with the carry.
            for (std::size_t taken = (digit + base - carry % base) % base; taken <= mostTaken; taken += base) {
                if (taking[taken].empty())
                    continue;
                Offsets &to = next[(carry + taken) / base];
                const Offsets added{from.low + taking[taken].low, from.high + taking[taken].high};
                to = to.empty() ? added : Offsets{std::min(to.low, added.low), std::max(to.high, added.high)};
            }
        }
        // The powers above add what is left of `units` to the carry: a carry above that, or one
        // too small for them to make up, leads nowhere.
        const auto above = static_cast<std::size_t>(reachAbove_[at + std::size_t(step)]);
        lowestCarry = left > above ? left - above : 0;
        highestCarry = std::min(nextHighest, left);
        if (lowestCarry > highestCarry)
            return {};
        std::swap(carried, next);
    }
    // Nothing is left above the last power: the carry is what remains of `units`.
    return carried[lowestCarry];
}

bool NearRoundSizes::possiblyBetween(int index, Sum floor, Sum ceiling) const
{
    if (!applies_)
        return true;
    if (ceiling <= floor)
        return false;
    const Wide unit = unit_;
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

NearRoundSizes::Sum NearRoundSizes::largestAtMost(Sum ceiling) const
{
    if (!applies_)
        return ceiling;
    const Wide unit = unit_;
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
