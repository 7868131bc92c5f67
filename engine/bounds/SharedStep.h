// Sizes that share a step: where every size from some index on is c modulo g, a set of k of
// them adds up to k * c modulo g. A range narrower than g then holds the sum of a set of k of
// them only for some k, and often for none of the counts that could reach it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class SharedStep {
public:
    using Sum = std::int64_t;

    // Sizes above `limit` never join a fill and do not count.
    SharedStep(std::span<const Sum> sizes, Sum limit);

    // The step g of the sizes from `index` on that fit: the largest g under which they all
    // leave the same remainder; 0 where they are all the same size, or none fits.
    Sum step(int index) const { return steps_[std::size_t(index)]; }
    // Whether a set of `fewest` to `most` (>= 1) of the sizes from `index` on may add up to some s
    // with floor < s <= ceiling: false only when the remainders rule out every such count.
    bool anyCountBetween(int index, int fewest, int most, Sum floor, Sum ceiling) const;
    // The largest s <= ceiling (>= 0) with the remainder of a set of `count` sizes from `index`
    // on; -1 when there is none.
    Sum largestAtMost(int index, int count, Sum ceiling) const;

private:
    std::vector<Sum> steps_;
    // The sizes' remainder modulo the step; the size where the step is 0; 0 where none fits.
    std::vector<Sum> remainders_;
};
