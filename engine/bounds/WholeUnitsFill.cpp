// The two bitsets and the best pair.
#include "engine/bounds/WholeUnitsFill.h"

#include "subsetsum/SumBits.h"

#include <algorithm>
#include <limits>
#include <new>
#include <numeric>
#include <vector>

namespace {

using Sum = std::int64_t;

// The words both bitsets walk over, summed over their sizes: a few hundredths of a second.
constexpr std::uint64_t mostWordSteps = std::uint64_t(1) << 27;
// The two bitsets together take at most this share of the words one over the whole range takes,
// and at most 8 MB: computed before the walk, they must cost little where the walk would settle
// the catalogue alone (split archives, whose last volumes add up to hundreds of megabytes).
constexpr std::uint64_t fewerWordsBy = 8;
constexpr std::uint64_t mostWords = std::uint64_t(1) << 20;

struct Split {
    Sum unit = 0;
    std::vector<Sum> wholes; // in units
    std::vector<Sum> rest;   // in the rest's divisor
    Sum restDivisor = 1;
    std::uint64_t words = 0;
    std::uint64_t wordSteps = std::numeric_limits<std::uint64_t>::max();
};

Split splitBy(std::span<const Sum> sizes, Sum limit, Sum unit)
{
    Split split;
    split.unit = unit;
    Sum restTotal = 0;
    Sum divisor = 0;
    for (const Sum size : sizes) {
        if (size > limit)
            continue; // never in a fill
        if (size % unit == 0) {
            split.wholes.push_back(size / unit);
        } else {
            split.rest.push_back(size);
            restTotal = std::min(restTotal + size, limit); // only up to the limit matters
            divisor = std::gcd(divisor, size);
        }
    }
    if (split.wholes.empty())
        return split;
    split.restDivisor = divisor == 0 ? 1 : divisor;
    for (Sum &size : split.rest)
        size /= split.restDivisor;
    const auto wholeWords = SumBits::wordsFor(static_cast<std::uint64_t>(limit / unit));
    const auto restWords = SumBits::wordsFor(static_cast<std::uint64_t>(restTotal / split.restDivisor));
    split.words = wholeWords + restWords;
    split.wordSteps = wholeWords * split.wholes.size() + restWords * split.rest.size();
    return split;
}

std::optional<SumBits> sumsOf(const std::vector<Sum> &sizes, std::uint64_t top)
{
    const KeepGoing always = [] { return true; };
    auto sums = SumBits::ofNoSizes(top, always);
    KeepGoingEvery asking(always);
    for (const Sum size : sizes)
        sums->add(static_cast<std::uint64_t>(size), asking);
    return sums;
}

// The largest W + r within the limit.
Sum largestOfPairs(const Split &best, Sum limit)
{
    const auto wholeTop = static_cast<std::uint64_t>(limit / best.unit);
    Sum restTotal = 0;
    for (const Sum size : best.rest)
        restTotal = std::min(restTotal + size, limit / best.restDivisor);
    const auto restTop = static_cast<std::uint64_t>(restTotal);
    const auto wholes = sumsOf(best.wholes, wholeTop);
    const auto rest = sumsOf(best.rest, restTop);
    Sum largest = 0;
    for (std::optional<std::uint64_t> units = 0; units; units = wholes->lowestAtOrAbove(*units + 1)) {
        const Sum whole = static_cast<Sum>(*units) * best.unit;
        const auto room = static_cast<std::uint64_t>((limit - whole) / best.restDivisor);
        largest = std::max(largest, whole + static_cast<Sum>(rest->highestAtOrBelow(std::min(room, restTop))) *
                                                best.restDivisor);
        if (*units == wholeTop)
            break;
    }
    return largest;
}

} // namespace

std::optional<std::int64_t> largestFillByWholeUnits(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                    MemoryBudget &budget)
{
    if (limit <= 0 || limit > std::numeric_limits<Sum>::max() / 4)
        return std::nullopt;
    Sum divisor = 0;
    for (const Sum size : sizes)
        divisor = size <= limit ? std::gcd(divisor, size) : divisor;
    const auto wholeRangeWords = SumBits::wordsFor(static_cast<std::uint64_t>(limit / std::max<Sum>(divisor, 1)));
    Split best;
    for (const Sum base : {Sum(2), Sum(10)})
        for (Sum unit = base; unit <= limit / base; unit *= base) {
            Split split = splitBy(sizes, limit, unit);
            if (split.wordSteps < best.wordSteps)
                best = std::move(split);
        }
    if (best.wordSteps > mostWordSteps || best.words > mostWords || best.words * fewerWordsBy > wholeRangeWords)
        return std::nullopt;
    const auto grant = MemoryGrant::take(budget, static_cast<std::size_t>(best.words * sizeof(std::uint64_t)));
    if (!grant)
        return std::nullopt;
    try {
        return largestOfPairs(best, limit);
    } catch (const std::bad_alloc &) {
        return std::nullopt; // what cannot be had is simply not used
    }
}
