// Sizes close to round numbers: 1, 3, 5 or 7 times a power of two (768 MB, 1.5 GB, 4 GB), or 1, 2
// or 5 times a power of ten (10 MB, 200 MB, 5 GB). Where every size that fits is m * b^k plus or
// minus a few bytes for one base b, a set's sum is U * P + E, with U the smallest such power, P
// the sum of m * b^k / U over its files and E the sum of their offsets, a few U at most. A window
// of sums then holds only a few P, and which sets make a given P follows its digits in base b: at
// each power, what the files taken there add plus the carry from below leaves P's digit and
// carries the rest up. Per carry, the offsets that can come with it lie within a range. This
// settles windows over sums of many gigabytes in microseconds, where a reach over bytes would not
// fit the memory budget.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class NearRoundSizes {
public:
    using Sum = std::int64_t;

    // Sizes above `limit` never join a fill and do not count.
    NearRoundSizes(std::span<const Sum> sizes, Sum limit);

    // Whether the sizes that fit are all close enough to round numbers of one base for the answers
    // below to settle anything; where they are not, both answer as if nothing were known.
    bool applies() const { return applies_; }
    // Whether a nonempty set of the sizes from `index` on may add up to some s with
    // floor (>= 0) < s <= ceiling: false only when none does.
    bool possiblyBetween(int index, Sum floor, Sum ceiling) const;
    // No set of the sizes adds up to more than this and at most `ceiling` (>= 0).
    Sum largestAtMost(Sum ceiling) const;

private:
    // The offsets a choice of files can add, within [low, high]; empty where low > high.
    struct Offsets {
        Sum low = 1;
        Sum high = 0;
        bool empty() const { return low > high; }
    };
    struct Table {
        std::size_t begin = 0;
        std::size_t count = 0;
    };
    Offsets offsetsForUnits(int index, Sum units) const;
    Offsets carryDigits(int index, Sum units) const;
    template <std::size_t base>
    Offsets carryDigitsIn(int index, Sum units) const;
    // What the files of power `step` (b^step * U) from `index` on can add to P, in units of that
    // power: per amount w from 0 up, the range of offsets of the sets that add w.
    std::span<const Offsets> choices(int index, int step) const;

    bool applies_ = false;
    Sum base_ = 2;
    Sum unit_ = 1;               // U
    int steps_ = 0;              // the powers from U to the largest
    std::size_t carryBound_ = 0; // no carry passes this
    std::vector<Table> tables_;  // per (index, step)
    // Per (index, step), the most the powers above it add to P, in units of the next power.
    std::vector<Sum> reachAbove_;
    std::vector<Offsets> choices_;
    std::vector<Sum> lowestOffset_;  // per index, the sum of the negative offsets from there on
    std::vector<Sum> highestOffset_; // the sum of the positive ones
    // The walk asks again and again for the same index and P (prefixes of the same sizes in
    // another order): the last answers, one per slot.
    struct Known {
        std::uint64_t key = UINT64_MAX;
        Offsets offsets;
    };
    mutable std::vector<Known> known_;
};
