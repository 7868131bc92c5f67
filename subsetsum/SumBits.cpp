// The shift-or step over a stretch of words, and the searches for the nearest sums.
#include "subsetsum/SumBits.h"

#include <bit>

std::optional<SumBits> SumBits::ofNoSizes(std::uint64_t lastSum, const KeepGoing &keepGoing)
{
    SumBits sums;
    if (!resizeZeroed(sums.words_, static_cast<std::size_t>(wordsFor(lastSum)), keepGoing))
        return std::nullopt;
    sums.last_ = lastSum;
    sums.words_[0] = 1;
    return sums;
}

void SumBits::insert(std::uint64_t sum)
{
    words_[sum / 64] |= std::uint64_t(1) << (sum % 64);
    reachedTop_ = std::max(reachedTop_, sum);
}

std::uint64_t SumBits::wordsToAdd(std::uint64_t shift) const
{
    if (shift > last_)
        return 0;
    return std::min(last_, reachedTop_ + shift) / 64 + 1 - shift / 64;
}

bool SumBits::addEither(std::uint64_t low, std::uint64_t high, KeepGoingEvery &asking)
{
    if (low > last_)
        return true;
    reachedTop_ = std::min(last_, reachedTop_ + high);
    // High words first, a stretch at a time between questions.
    for (std::uint64_t top = reachedTop_ / 64 + 1; top > low / 64;) {
        const std::uint64_t stretch = std::min<std::uint64_t>(asking.left(), top - low / 64);
        addMovedEither(top - stretch, top - 1, low, high);
        top -= stretch;
        if (!asking.take(stretch))
            return false;
    }
    // Bits above the last sum stand for nothing; they only ever move further up.
    words_.back() &= withinLast();
    return true;
}

// Adds to words [first, last] the sums moved up by `low`, and by `high` too when it differs.
// From the top down, every word read lies at or below the word written and is read before this
// pass changes it. Above the words whose sources may lie below the table, without a test per
// word.
void SumBits::addMovedEither(std::uint64_t first, std::uint64_t last, std::uint64_t low, std::uint64_t high)
{
    std::uint64_t *const words = words_.data();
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
        std::uint64_t added = movedUp(words, word - lowWords, lowBits);
        if (high != low && word >= highWords)
            added |= movedUp(words, word - highWords, highBits);
        words[word] |= added;
    }
}

std::uint64_t SumBits::highestAtOrBelow(std::uint64_t sum) const
{
    sum = std::min(sum, last_);
    std::uint64_t word = sum / 64;
    std::uint64_t bits = words_[word] & (~std::uint64_t(0) >> (63 - sum % 64));
    while (bits == 0)
        bits = words_[--word];
    return word * 64 + 63 - static_cast<unsigned>(std::countl_zero(bits));
}

std::optional<std::uint64_t> SumBits::lowestAtOrAbove(std::uint64_t sum) const
{
    if (sum > last_)
        return std::nullopt;
    std::uint64_t word = sum / 64;
    std::uint64_t bits = words_[word] & (~std::uint64_t(0) << (sum % 64));
    while (bits == 0) {
        if (++word == words_.size())
            return std::nullopt;
        bits = words_[word];
    }
    return word * 64 + static_cast<unsigned>(std::countr_zero(bits));
}

std::optional<std::uint64_t> SumBits::highestBetween(std::uint64_t low, std::uint64_t high) const
{
    high = std::min(high, last_);
    if (low > high)
        return std::nullopt;
    std::uint64_t word = high / 64;
    std::uint64_t bits = words_[word] & (~std::uint64_t(0) >> (63 - high % 64));
    while (bits == 0) {
        if (word == low / 64)
            return std::nullopt;
        bits = words_[--word];
    }
    const std::uint64_t highest = word * 64 + 63 - static_cast<unsigned>(std::countl_zero(bits));
    return highest >= low ? std::optional<std::uint64_t>(highest) : std::nullopt;
}
