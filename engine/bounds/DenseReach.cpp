// The dense reach: a bitset of sums grown by shifted copies, with marks per sum or per word.
#include "engine/bounds/DenseReach.h"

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
    return SumBits::wordsFor(static_cast<std::uint64_t>(limit / divisor));
}

std::size_t DenseReach::bytesFor(std::int64_t limit, std::int64_t divisor, Marks marks)
{
    const auto words = static_cast<std::size_t>(wordsFor(limit, divisor));
    return words * sizeof(std::uint64_t) + LastIndexMarks::bytesFor(marks == Marks::perSum ? 64 * words : words);
}

DenseReach::DenseReach(std::int64_t limit, std::int64_t divisor, int count, Marks marks, const KeepGoing &keepGoing)
    : divisor_(divisor), marks_(marks), top_(static_cast<std::uint64_t>(limit / divisor))
{
    const auto words = static_cast<std::size_t>(wordsFor(limit, divisor));
    auto bits = SumBits::ofNoSizes(top_, keepGoing);
    if (!bits || !firstMarks_.reset(perSum() ? 64 * words : words, keepGoing))
        return;
    bits_ = std::move(*bits);
    record(0, static_cast<std::uint8_t>(count + 1));
    ready_ = true;
}

std::uint64_t DenseReach::wordsToAdd(std::int64_t size) const
{
    return bits_.wordsToAdd(static_cast<std::uint64_t>(size / divisor_));
}

namespace {

// Sizes come in from the last one back, so marks only fall: the first sums a word gets carry
// its largest mark. Words whose 64 neighbours from a multiple of 64 on all hold no sum have the
// mark 0 there: they move nothing, which is common where sizes cluster (whole megabytes and a
// little over).
struct MarkingNewWords : PlainGrowth {
    LastIndexMarks &marks;
    std::uint8_t mark;

    bool emptyGroup(std::uint64_t group) const
    {
        return marks.largestOfSixtyFour(static_cast<std::size_t>(group)) == 0;
    }
    void adding(std::uint64_t at, std::uint64_t before, std::uint64_t moved)
    {
        if (moved != 0 && before == 0) [[unlikely]]
            marks.raise(static_cast<std::size_t>(at), mark);
    }
};

// The same with a mark per sum: each sum made for the first time gets the new size's, and 64
// words lie in 4096 marks.
struct MarkingNewSums : PlainGrowth {
    LastIndexMarks &marks;
    std::uint8_t mark;

    bool emptyGroup(std::uint64_t group) const { return marks.largestOf4096(static_cast<std::size_t>(group)) == 0; }
    void adding(std::uint64_t at, std::uint64_t before, std::uint64_t moved)
    {
        for (std::uint64_t fresh = moved & ~before; fresh != 0; fresh &= fresh - 1)
            marks.raise(static_cast<std::size_t>(at * 64 + static_cast<unsigned>(std::countr_zero(fresh))), mark);
    }
};

} // namespace

bool DenseReach::add(int index, std::int64_t size, const KeepGoing &keepGoing)
{
    KeepGoingEvery asking(keepGoing, wordsBetweenQuestions);
    const auto mark = static_cast<std::uint8_t>(index + 1);
    const auto shift = static_cast<std::uint64_t>(size / divisor_);
    // Each size ends on a question too: sizes that take few words come many at a time.
    if (perSum()) {
        MarkingNewSums marking{{}, firstMarks_, mark};
        return bits_.add(shift, asking, marking) && keepGoing();
    }
    MarkingNewWords marking{{}, firstMarks_, mark};
    return bits_.add(shift, asking, marking) && keepGoing();
}

void DenseReach::record(std::int64_t sum, std::uint8_t mark)
{
    const std::uint64_t unit = static_cast<std::uint64_t>(sum / divisor_);
    bits_.insert(unit);
    firstMarks_.raise(static_cast<std::size_t>(perSum() ? unit : unit / 64), mark);
}

DenseReach::Answer DenseReach::inWord(std::uint64_t word, std::uint64_t mask, std::uint8_t need) const
{
    const std::uint64_t held = bits_.word(word) & mask;
    if (held == 0 || firstMarks_[static_cast<std::size_t>(word)] < need)
        return Answer::none;
    // Some sum of the word is made from `need` - 1 on, and the range takes in all of them.
    if (held == bits_.word(word))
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
    if (perSum())
        return firstMarks_.anyAtLeast(static_cast<std::size_t>(low), static_cast<std::size_t>(high + 1), need);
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
    if (firstMarks_.anyAtLeast(static_cast<std::size_t>(lowWord + 1), static_cast<std::size_t>(highWord), need))
        return true;
    return first == Answer::unsure || last == Answer::unsure;
}

std::int64_t DenseReach::largest() const
{
    return static_cast<std::int64_t>(bits_.highestAtOrBelow(bits_.reachedTop())) * divisor_;
}
