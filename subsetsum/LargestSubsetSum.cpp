// Exact largest subset sums within a limit, by meet in the middle or by a bitset.
#include "subsetsum/LargestSubsetSum.h"

#include "subsetsum/SumBits.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {
constexpr std::size_t stepsBetweenQuestions = std::size_t(1) << 18;
} // namespace

std::int64_t sizesDivisor(std::span<const std::int64_t> sizes)
{
    // The divisor settles after a few sizes; the rest only need testing, which for a power of two,
    // such as a block, takes a mask rather than a division.
    std::int64_t divisor = 0;
    std::int64_t mask = -1; // divisor - 1 while the divisor is a power of two
    for (const std::int64_t size : sizes) {
        if (divisor != 0 && (mask >= 0 ? (size & mask) == 0 : size % divisor == 0))
            continue;
        divisor = std::gcd(divisor, size);
        if (divisor == 1)
            break;
        mask = (divisor & (divisor - 1)) == 0 ? divisor - 1 : -1;
    }
    return divisor == 0 ? 1 : divisor;
}

std::optional<std::int64_t> largestSubsetSumByHalves(std::span<const std::int64_t> sizes, const SuffixSubsetSums &tail,
                                                     std::int64_t limit, const KeepGoing &keepGoing)
{
    if (limit < 0)
        throw std::invalid_argument("largest subset sum: negative limit");
    const auto head = SuffixSubsetSums::build(sizes.first(std::size_t(tail.first())), tail.first(), keepGoing);
    if (!head)
        return std::nullopt;
    const std::span<const std::int64_t> left = head->sumsFrom(0);
    const std::span<const std::int64_t> right = tail.sumsFrom(tail.first());
    // Left ascending, right descending: for each left sum the largest right one that fits.
    std::int64_t best = 0;
    std::size_t r = right.size();
    KeepGoingEvery asking(keepGoing, stepsBetweenQuestions);
    for (const std::int64_t sum : left) {
        if (sum > limit)
            break;
        while (r > 0 && right[r - 1] > limit - sum)
            --r;
        if (r > 0)
            best = std::max(best, sum + right[r - 1]);
        if (best == limit)
            break;
        if (!asking())
            return std::nullopt;
    }
    return best;
}

std::optional<std::int64_t> largestSubsetSumByBitset(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                     std::size_t maxBytes, const KeepGoing &keepGoing)
{
    if (limit < 0)
        throw std::invalid_argument("largest subset sum: negative limit");
    const std::int64_t divisor = sizesDivisor(sizes);
    const std::uint64_t top = static_cast<std::uint64_t>(limit / divisor);
    if (SumBits::wordsFor(top) > maxBytes / sizeof(std::uint64_t))
        return std::nullopt;
    auto reach = SumBits::ofNoSizes(top, keepGoing);
    if (!reach)
        return std::nullopt;
    KeepGoingEvery asking(keepGoing, stepsBetweenQuestions);
    for (const std::int64_t size : sizes)
        if (!reach->add(static_cast<std::uint64_t>(size / divisor), asking))
            return std::nullopt;
    return static_cast<std::int64_t>(reach->highestAtOrBelow(top)) * divisor;
}
