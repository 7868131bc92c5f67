// Bucketed subset sums by a bitset: a size of a whole steps and a remainder moves every marked
// bucket up by a, and by a + 1 too when the remainder is not 0.
#include "subsetsum/SumBuckets.h"

#include "subsetsum/LargestSubsetSum.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace {

constexpr std::uint64_t wordsBetweenQuestions = std::uint64_t(1) << 16;

// Adds to words [first, last] the marks moved up by `low` buckets, and by `high` too when it
// differs. From the top down, every word read lies at or below the word written and is read
// before this pass changes it. Above the words whose sources may lie below the table, without a
// test per word.
void addMoved(std::vector<std::uint64_t> &bits, std::uint64_t first, std::uint64_t last, std::uint64_t low,
              std::uint64_t high)
{
    std::uint64_t *const words = bits.data();
    const std::uint64_t lowWords = low / 64;
    const std::uint64_t highWords = high / 64;
    const auto lowBits = static_cast<unsigned>(low % 64);
    const auto highBits = static_cast<unsigned>(high % 64);
    const auto moved = [words](std::uint64_t word, std::uint64_t wordShift, unsigned bitShift) {
        return bitShift == 0 ? words[word - wordShift]
                             : words[word - wordShift] << bitShift | words[word - wordShift - 1] >> (64 - bitShift);
    };
    const std::uint64_t sourcesInside = std::max(first, highWords + 1);
    if (high == low) {
        for (std::uint64_t word = last + 1; word-- > sourcesInside;)
            words[word] |= moved(word, lowWords, lowBits);
    } else {
        for (std::uint64_t word = last + 1; word-- > sourcesInside;)
            words[word] |= moved(word, lowWords, lowBits) | moved(word, highWords, highBits);
    }
    for (std::uint64_t word = std::min(last + 1, sourcesInside); word-- > first;) {
        std::uint64_t added = shiftedWord(bits, word - lowWords, lowBits);
        if (high != low && word >= highWords)
            added |= shiftedWord(bits, word - highWords, highBits);
        bits[word] |= added;
    }
}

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
    std::uint64_t untilQuestion = wordsBetweenQuestions;
    for (const std::int64_t size : sizes) {
        const std::uint64_t low = static_cast<std::uint64_t>(size / step);
        const std::uint64_t high = low + (size % step != 0 ? 1 : 0);
        if (low > lastBucket)
            continue;
        reachedTop = std::min(lastBucket, reachedTop + high);
        // High words first, a stretch at a time between questions.
        for (std::uint64_t last = reachedTop / 64 + 1; last-- > low / 64;) {
            const std::uint64_t stretch = std::min(untilQuestion, last - low / 64 + 1);
            addMoved(bits, last + 1 - stretch, last, low, high);
            last -= stretch - 1;
            untilQuestion -= stretch;
            if (untilQuestion == 0) {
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

std::optional<std::uint64_t> SumBuckets::highestBetween(std::uint64_t low, std::uint64_t high) const
{
    high = std::min(high, lastBucket_);
    if (low > high)
        return std::nullopt;
    std::uint64_t word = high / 64;
    std::uint64_t bits = bits_[word] & (~std::uint64_t(0) >> (63 - high % 64));
    while (bits == 0) {
        if (word == low / 64)
            return std::nullopt;
        bits = bits_[--word];
    }
    const std::uint64_t highest = word * 64 + 63 - static_cast<unsigned>(std::countl_zero(bits));
    return highest >= low ? std::optional<std::uint64_t>(highest) : std::nullopt;
}
