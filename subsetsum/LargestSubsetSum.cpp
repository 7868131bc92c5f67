// Exact largest subset sums within a limit, by meet in the middle or by a bitset.
#include "subsetsum/LargestSubsetSum.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <stdexcept>
#include <vector>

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
    std::size_t untilQuestion = stepsBetweenQuestions;
    for (const std::int64_t sum : left) {
        if (sum > limit)
            break;
        while (r > 0 && right[r - 1] > limit - sum)
            --r;
        if (r > 0)
            best = std::max(best, sum + right[r - 1]);
        if (best == limit)
            break;
        if (--untilQuestion == 0) {
            untilQuestion = stepsBetweenQuestions;
            if (!keepGoing())
                return std::nullopt;
        }
    }
    return best;
}

std::optional<std::int64_t> largestSubsetSumByBitset(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                     std::size_t maxBytes, const KeepGoing &keepGoing)
{
    if (limit < 0)
        throw std::invalid_argument("largest subset sum: negative limit");
    const std::int64_t divisor = sizesDivisor(sizes);
    const std::uint64_t top = static_cast<std::uint64_t>(limit / divisor); // highest bit
    const std::uint64_t words = top / 64 + 1;
    if (words > maxBytes / sizeof(std::uint64_t))
        return std::nullopt;
    std::vector<std::uint64_t> reach;
    if (!resizeZeroed(reach, static_cast<std::size_t>(words), keepGoing))
        return std::nullopt;
    reach[0] = 1;
    std::uint64_t reachedTop = 0; // no sum above this is reachable yet
    std::size_t untilQuestion = stepsBetweenQuestions;
    for (const std::int64_t size : sizes) {
        const std::uint64_t shift = static_cast<std::uint64_t>(size / divisor);
        if (shift > top)
            continue;
        reachedTop = std::min(top, reachedTop + shift);
        // reach |= reach << shift, from the high words down so that each source is read
        // before it is overwritten.
        const std::uint64_t wordShift = shift / 64;
        const unsigned bitShift = static_cast<unsigned>(shift % 64);
        for (std::uint64_t word = reachedTop / 64 + 1; word-- > wordShift;) {
            reach[word] |= shiftedWord(reach, word - wordShift, bitShift);
            if (--untilQuestion == 0) {
                untilQuestion = stepsBetweenQuestions;
                if (!keepGoing())
                    return std::nullopt;
            }
        }
    }
    // Bits above `top` in the last word are not sums within the limit.
    const unsigned spare = static_cast<unsigned>(63 - top % 64);
    reach[words - 1] &= ~std::uint64_t(0) >> spare;
    for (std::uint64_t word = words; word-- > 0;) {
        if (reach[word] != 0) {
            const std::uint64_t bit = word * 64 + 63 - static_cast<unsigned>(std::countl_zero(reach[word]));
            return static_cast<std::int64_t>(bit) * divisor;
        }
    }
    return 0;
}
