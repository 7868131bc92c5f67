// Bucketed subset sums by a bitset: a size of a whole steps and a remainder moves every marked
// bucket up by a, and by a + 1 too when the remainder is not 0.
#include "SumBuckets.h"

#include "LargestSubsetSum.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace {
constexpr std::size_t wordsBetweenQuestions = std::size_t(1) << 16;
} // namespace

std::optional<SumBuckets> SumBuckets::build(std::span<const std::int64_t> sizes, std::int64_t step,
                                            std::uint64_t lastBucket, const KeepGoing &keepGoing)
{
    if (step <= 0)
        throw std::invalid_argument("sum buckets: step must be above 0");
    SumBuckets result;
    result.step_ = step;
    result.lastBucket_ = lastBucket;
    const std::uint64_t words = lastBucket / 64 + 1;
    if (!resizeZeroed(result.bits_, static_cast<std::size_t>(words), keepGoing))
        return std::nullopt;
    std::vector<std::uint64_t> &bits = result.bits_;
    bits[0] = 1;
    std::uint64_t reachedTop = 0; // no bucket above it is marked yet
    std::size_t untilQuestion = wordsBetweenQuestions;
    for (const std::int64_t size : sizes) {
        const std::uint64_t low = static_cast<std::uint64_t>(size / step);
        const std::uint64_t high = low + (size % step != 0 ? 1 : 0);
        if (low > lastBucket)
            continue;
        reachedTop = std::min(lastBucket, reachedTop + high);
        // High words first: every source word lies at or below the word it is added to.
        for (std::uint64_t word = reachedTop / 64 + 1; word-- > low / 64;) {
            std::uint64_t added = shiftedWord(bits, word - low / 64, static_cast<unsigned>(low % 64));
            if (high != low && word >= high / 64)
                added |= shiftedWord(bits, word - high / 64, static_cast<unsigned>(high % 64));
            bits[word] |= added;
            if (--untilQuestion == 0) {
                untilQuestion = wordsBetweenQuestions;
                if (!keepGoing())
                    return std::nullopt;
            }
        }
    }
    // Bits above the last bucket in the last word stand for nothing.
    bits[words - 1] &= ~std::uint64_t(0) >> (63 - lastBucket % 64);
    return result;
}

bool SumBuckets::marked(std::uint64_t bucket) const
{
    return bucket <= lastBucket_ && (bits_[bucket / 64] >> (bucket % 64) & 1) != 0;
}

std::uint64_t SumBuckets::highestAtOrBelow(std::uint64_t bucket) const
{
    bucket = std::min(bucket, lastBucket_);
    std::uint64_t word = bucket / 64;
    std::uint64_t bits = bits_[word] & (~std::uint64_t(0) >> (63 - bucket % 64));
    while (bits == 0)
        bits = bits_[--word];
    return word * 64 + 63 - static_cast<unsigned>(std::countl_zero(bits));
}

std::optional<std::uint64_t> SumBuckets::lowestAtOrAbove(std::uint64_t bucket) const
{
    if (bucket > lastBucket_)
        return std::nullopt;
    std::uint64_t word = bucket / 64;
    std::uint64_t bits = bits_[word] & (~std::uint64_t(0) << (bucket % 64));
    while (bits == 0) {
        if (++word == bits_.size())
            return std::nullopt;
        bits = bits_[word];
    }
    return word * 64 + static_cast<unsigned>(std::countr_zero(bits));
}
