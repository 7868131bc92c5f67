// Sums as bits, one for each from 0 to a last one (in units the caller chooses, such as the
// sizes' common divisor), and the step by which every bitset of subset sums grows:
// sums |= sums << size, from the high words down so that each word is read before the step
// changes it. No bit above the last sum is ever set.
#pragma once

#include "subsetsum/KeepGoing.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// What the step may be told and may tell: these defaults know nothing and hear nothing.
struct PlainGrowth {
    // Whether the 64 words from 64 * group on are all 0: all but the lowest of the words they
    // move to then get nothing from them.
    bool emptyGroup(std::uint64_t) const { return false; }
    // Word `at`, which held `before`, gets the sums `moved` (some of which it may hold).
    void adding(std::uint64_t, std::uint64_t, std::uint64_t) {}
};

class SumBits {
public:
    static std::uint64_t wordsFor(std::uint64_t lastSum) { return lastSum / 64 + 1; }
    static std::uint64_t bytesFor(std::uint64_t lastSum) { return wordsFor(lastSum) * sizeof(std::uint64_t); }

    // The sums of no sizes, 0 alone, with room up to `lastSum`, zeroed a megabyte at a time
    // between questions. Empty when `keepGoing` said no. May throw std::bad_alloc.
    static std::optional<SumBits> ofNoSizes(std::uint64_t lastSum, const KeepGoing &keepGoing);
    SumBits() = default;

    std::uint64_t lastSum() const { return last_; }
    // No sum above this one is made yet.
    std::uint64_t reachedTop() const { return reachedTop_; }
    bool contains(std::uint64_t sum) const { return sum <= last_ && (words_[sum / 64] >> (sum % 64) & 1) != 0; }
    std::uint64_t word(std::uint64_t at) const { return words_[at]; }
    // Adds one sum (at most the last one).
    void insert(std::uint64_t sum);

    // The words that adding `shift` to every sum walks over.
    std::uint64_t wordsToAdd(std::uint64_t shift) const;
    // Every sum made so far plus `shift`, as far as the last sum: sums |= sums << shift. A stretch
    // of words at a time between the questions of `asking`, which counts words. False when it
    // said no; the sums are then incomplete and must not be used.
    bool add(std::uint64_t shift, KeepGoingEvery &asking) { return addEither(shift, shift, asking); }
    // The same step, telling `growth` of every word it writes.
    template <class Growth>
    bool add(std::uint64_t shift, KeepGoingEvery &asking, Growth &growth);
    // Every sum plus `low`, and plus `high` too: sums |= sums << low | sums << high.
    bool addEither(std::uint64_t low, std::uint64_t high, KeepGoingEvery &asking);

    // The highest sum at or below `sum` (0 always is one).
    std::uint64_t highestAtOrBelow(std::uint64_t sum) const;
    // The lowest sum at or above `sum`, if there is one up to the last sum.
    std::optional<std::uint64_t> lowestAtOrAbove(std::uint64_t sum) const;
    // The highest sum from `low` to `high`, if there is one; reads only their words.
    std::optional<std::uint64_t> highestBetween(std::uint64_t low, std::uint64_t high) const;

private:
    // Word `source` moved up by `bitShift` (0 to 63) bits, with the high bits of the word below
    // carried in.
    static std::uint64_t movedUp(const std::uint64_t *words, std::uint64_t source, unsigned bitShift)
    {
        // Both words through a pointer to the source: read by their indices from the table's
        // start instead, the dense reach's loop took a quarter longer.
        const std::uint64_t *const from = words + source;
        std::uint64_t moved = from[0] << bitShift;
        if (bitShift != 0 && source > 0)
            moved |= from[-1] >> (64 - bitShift);
        return moved;
    }
    std::uint64_t withinLast() const { return ~std::uint64_t(0) >> (63 - last_ % 64); }
    void addMovedEither(std::uint64_t first, std::uint64_t last, std::uint64_t low, std::uint64_t high);

    std::vector<std::uint64_t> words_;
    std::uint64_t last_ = 0;
    std::uint64_t reachedTop_ = 0;
};

template <class Growth>
bool SumBits::add(std::uint64_t shift, KeepGoingEvery &asking, Growth &growth)
{
    if (shift > last_)
        return true;
    reachedTop_ = std::min(last_, reachedTop_ + shift);
    const std::uint64_t wordShift = shift / 64;
    const auto bitShift = static_cast<unsigned>(shift % 64);
    const std::uint64_t topWord = last_ / 64;
    const std::uint64_t within = withinLast();
    std::uint64_t *const words = words_.data();
    std::uint64_t word = reachedTop_ / 64 + 1; // one above the next word written
    while (word > wordShift) {
        const std::uint64_t stretch = std::min<std::uint64_t>(asking.left(), word - wordShift);
        const std::uint64_t stop = word - stretch;
        while (word > stop) {
            const std::uint64_t at = word - 1;
            const std::uint64_t source = at - wordShift;
            // Sources that lie with their lower neighbours in 64 empty words move nothing: on to
            // the lowest of them, the one that may carry bits in from below.
            if ((source & 63) != 0 && growth.emptyGroup(source >> 6)) {
                word = std::max(stop, (source & ~std::uint64_t(63)) + wordShift + 1);
                continue;
            }
            --word;
            std::uint64_t moved = movedUp(words, source, bitShift);
            if (at == topWord)
                moved &= within;
            growth.adding(at, words[at], moved);
            words[at] |= moved;
        }
        if (!asking.take(stretch))
            return false;
    }
    return true;
}
