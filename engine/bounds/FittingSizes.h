// For every suffix of the catalogue, its sizes in ascending order with running totals: how
// much the files from some index on can add at most when only those that fit count.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class FittingSizes {
public:
    explicit FittingSizes(std::span<const std::int64_t> sizes);

    // The total of the sizes from `index` on that are each at most `capacity`: no subset of
    // those files that fits in `capacity` adds more.
    std::int64_t totalAtMost(int index, std::int64_t capacity) const;
    // The most files from `index` on that fit in `capacity` together: the smallest ones. No set
    // of those files that fits holds more.
    int mostFitting(int index, std::int64_t capacity) const;
    // The total of the `count` largest sizes from `index` on (count at most their number).
    std::int64_t largestTotal(int index, int count) const;
    // The total of the `count` smallest of them (count from 1 to their number).
    std::int64_t smallestTotal(int index, int count) const;
    // The fewest files from `index` on that add up to more than `floor` together: the largest
    // ones. Their number plus one when even all of them do not.
    int fewestAbove(int index, std::int64_t floor) const;

private:
    int count_;
    // Suffix i occupies [offset(i), offset(i) + count_ - i) of both arrays.
    std::vector<std::int64_t> ascending_;
    std::vector<std::int64_t> runningTotals_; // totals of ascending_ up to and including each
    std::size_t offset(int index) const;
};
