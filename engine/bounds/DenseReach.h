// Every sum that the sizes from some index on make within a limit, as one bit per multiple of
// the sizes' common divisor, with marks: one more than the last index from which a sum is made.
// A mark for every sum answers any range exactly and takes a byte per sum; a mark for every 64
// sums takes 9 bytes per 64 sums, and answers exactly only for the words a range takes in whole.
// It grows one size at a time from the last one back.
#pragma once

#include "subsetsum/KeepGoing.h"
#include "subsetsum/LastIndexMarks.h"
#include "subsetsum/SumBits.h"

#include <cstddef>
#include <cstdint>

class DenseReach {
public:
    enum class Marks { perWord, perSum };

    // What the reach takes for a limit (>= 0) and divisor.
    static std::size_t bytesFor(std::int64_t limit, std::int64_t divisor, Marks marks);
    static std::uint64_t wordsFor(std::int64_t limit, std::int64_t divisor);

    // The reach of the empty suffix after `count` sizes: the sum 0 alone. Allocates as it
    // asks `keepGoing`, and may throw std::bad_alloc; check ready() afterwards.
    DenseReach(std::int64_t limit, std::int64_t divisor, int count, Marks marks, const KeepGoing &keepGoing);
    bool ready() const { return ready_; }

    // Words of the bitset that adding a size walks over.
    std::uint64_t wordsToAdd(std::int64_t size) const;
    // Adds the size at `index`, the one before every size added so far. False when `keepGoing`
    // said no; the reach is then incomplete and must not be used again.
    bool add(int index, std::int64_t size, const KeepGoing &keepGoing);
    // Records a sum (a multiple of the divisor, within the limit) that the sizes from
    // mark - 1 on make; for filling the reach from a list, in any order.
    void record(std::int64_t sum, std::uint8_t mark);

    // Whether the sizes from `index` on may make some s with floor < s <= ceiling: false only
    // when they make none. Exact with marks per sum; with marks per word, but for the two words
    // at the ends of the range, which answer true when they hold a sum in the range and some sum
    // made from `index` on.
    bool possiblyBetween(int index, std::int64_t floor, std::int64_t ceiling) const;
    // The largest sum made.
    std::int64_t largest() const;

private:
    enum class Answer { none, some, unsure };
    Answer inWord(std::uint64_t word, std::uint64_t mask, std::uint8_t need) const;

    bool perSum() const { return marks_ == Marks::perSum; }

    std::int64_t divisor_;
    Marks marks_;
    std::uint64_t top_; // the limit in units of the divisor
    bool ready_ = false;
    SumBits bits_;
    // Per sum, or per word the largest mark of the sums it holds.
    LastIndexMarks firstMarks_;
};
