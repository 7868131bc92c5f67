// The dense reach: a bitset of sums grown by shifted copies, with marks per word.
#include "engine/bounds/DenseReach.h"

#include "subsetsum/ShiftedWord.h"

#include <algorithm>
#include <bit>

namespace {
constexpr std::size_t wordsBetweenQuestions = std::size_t(1) << 12;

// Bits `from` to `to` (0 to 63, from <= to) of a word.
std::uint64_t bitRange(unsigned from, unsigned to)
{
    const std::uint64_t upTo = to == 63 ? ~std::uint64_t(0) : (std::uint64_t(1) << (to + 1)) - 1;
    return upTo & ~((std::uint64_t(1) << from) - 1);
}
} // namespace

std::uint64_t DenseReach::wordsFor(std::int64_t limit, std::int64_t divisor)
{
    return static_cast<std::uint64_t>(limit / divisor) / 64 + 1;
}

std::size_t DenseReach::bytesFor(std::int64_t limit, std::int64_t divisor)
{
    const auto words = static_cast<std::size_t>(wordsFor(limit, divisor));
    return words * sizeof(std::uint64_t) + MarkMaxima::paddedLength(words) + MarkMaxima::bytesFor(words);
}

DenseReach::DenseReach(std::int64_t limit, std::int64_t divisor, int count, const KeepGoing &keepGoing)
    : divisor_(divisor), top_(static_cast<std::uint64_t>(limit / divisor)), reachedTop_(0)
{
    const auto words = static_cast<std::size_t>(top_ / 64 + 1);
    if (!resizeZeroed(bits_, words, keepGoing) ||
        !resizeZeroed(firstMarks_, MarkMaxima::paddedLength(words), keepGoing))
        return;
    maxima_.reset(words);
    record(0, static_cast<std::uint8_t>(count + 1));
    ready_ = true;
}

std::uint64_t DenseReach::wordsToAdd(std::int64_t size) const
{
    const std::uint64_t shift = static_cast<std::uint64_t>(size / divisor_);
    if (shift > top_)
        return 0;
    const std::uint64_t newTop = std::min(top_, reachedTop_ + shift);
    return newTop / 64 + 1 - shift / 64;
}

bool DenseReach::add(int index, std::int64_t size, const KeepGoing &keepGoing)
{
    const std::uint64_t shift = static_cast<std::uint64_t>(size / divisor_);
    if (shift > top_)
        return true;
    reachedTop_ = std::min(top_, reachedTop_ + shift);
    const std::uint64_t wordShift = shift / 64;
    const auto bitShift = static_cast<unsigned>(shift % 64);
    const std::uint64_t topWord = top_ / 64;
    const std::uint64_t withinTop = bitRange(0, static_cast<unsigned>(top_ % 64));
    const auto mark = static_cast<std::uint8_t>(index + 1);
    std::uint64_t *const bits = bits_.data();
    std::uint8_t *const firstMarks = firstMarks_.data();
    // High words first: each source word is read before this size can change it.
    std::uint64_t word = reachedTop_ / 64 + 1;
    while (word > wordShift) {
        const std::uint64_t stop = word - wordShift > wordsBetweenQuestions ? word - wordsBetweenQuestions : wordShift;
        while (word > stop) {
            const std::uint64_t at = word - 1;
            const std::uint64_t source = at - wordShift;
            // Sources that lie with their lower neighbours in 64 empty words move nothing: on
            // to the lowest of them, the one that may carry bits in from below. Empty words
            // are common where sizes cluster (whole megabytes and a little over).
            if ((source & 63) != 0 && maxima_.ofSixtyFour(source >> 6) == 0) {
                word = std::max(stop, (source & ~std::uint64_t(63)) + wordShift + 1);
                continue;
            }
            --word;
            std::uint64_t moved = shiftedWord(bits_, source, bitShift);
            if (at == topWord)
                moved &= withinTop;
            // Sizes come in from the last one back, so marks only fall: the first sums a word
            // gets carry its largest mark.
            if (moved != 0 && bits[at] == 0) [[unlikely]] {
                firstMarks[at] = mark;
                maxima_.raise(at, mark);
            }
            bits[at] |= moved;
        }
        if (!keepGoing())
            return false;
    }
    return true;
}

void DenseReach::record(std::int64_t sum, std::uint8_t mark)
{
    const std::uint64_t unit = static_cast<std::uint64_t>(sum / divisor_);
    const std::uint64_t word = unit / 64;
    firstMarks_[word] = std::max(firstMarks_[word], mark);
    bits_[word] |= std::uint64_t(1) << (unit % 64);
    maxima_.raise(word, mark);
    reachedTop_ = std::max(reachedTop_, unit);
}

DenseReach::Answer DenseReach::inWord(std::uint64_t word, std::uint64_t mask, std::uint8_t need) const
{
    const std::uint64_t held = bits_[word] & mask;
    if (held == 0 || firstMarks_[word] < need)
        return Answer::none;
    // Some sum of the word is made from `need` - 1 on, and the range takes in all of them.
    if (held == bits_[word])
        return Answer::some;
    return Answer::unsure;
}

bool DenseReach::possiblyBetween(int index, std::int64_t floor, std::int64_t ceiling) const
{
    if (ceiling < 0 || ceiling <= floor)
        return false;
    const std::uint64_t low = floor < 0 ? 0 : static_cast<std::uint64_t>(floor / divisor_) + 1;
    const std::uint64_t high = std::min(top_, static_cast<std::uint64_t>(ceiling / divisor_));
    if (low > high)
        return false;
    const auto need = static_cast<std::uint8_t>(index + 1);
    const std::uint64_t lowWord = low / 64;
    const std::uint64_t highWord = high / 64;
    const auto lowBit = static_cast<unsigned>(low % 64);
    const auto highBit = static_cast<unsigned>(high % 64);
    if (lowWord == highWord)
        return inWord(lowWord, bitRange(lowBit, highBit), need) != Answer::none;
    const Answer first = inWord(lowWord, bitRange(lowBit, 63), need);
    const Answer last = inWord(highWord, bitRange(0, highBit), need);
    if (first == Answer::some || last == Answer::some)
        return true;
    // A whole word whose largest mark is enough holds an answer.
    if (maxima_.anyAtLeast(firstMarks_.data(), static_cast<std::size_t>(lowWord + 1),
                           static_cast<std::size_t>(highWord), need))
        return true;
    return first == Answer::unsure || last == Answer::unsure;
}

std::int64_t DenseReach::largest() const
{
    for (std::uint64_t word = std::min<std::uint64_t>(reachedTop_ / 64, bits_.size() - 1) + 1; word-- > 0;) {
        if (bits_[word] != 0) {
            const std::uint64_t unit = word * 64 + 63 - static_cast<unsigned>(std::countl_zero(bits_[word]));
            return static_cast<std::int64_t>(unit) * divisor_;
        }
    }
    return 0;
}
