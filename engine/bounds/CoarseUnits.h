// Sums counted in coarse units. Where every size that fits is q * unit + e, with e so small
// that files which fit together never gather a whole unit of it, the sum of such a set is
// told by its (Q, E); Q * width + E, with width just above the range of E, orders those sums
// as the sums themselves are ordered, in far fewer numbers: a reach of the sums fits where one
// over bytes does not (whole blocks of 64 MB plus under a kilobyte onto a dual-layer DVD).
#pragma once

#include <cstdint>
#include <span>

class CoarseUnits {
public:
    using Sum = std::int64_t;

    // `mostFitting`: the most of the sizes that fit within `limit` (>= 0) together. Where no
    // unit shrinks the range of sums to half or less, every sum counts as itself.
    CoarseUnits(std::span<const Sum> sizes, Sum limit, int mostFitting);

    // Never decreasing; for the sums of sets of sizes that fit together, in the same order as
    // the sums, and the total of the sizes in units.
    Sum toUnits(Sum sum) const;
    // Never decreasing, and the sum itself for the units of a sum of sets that fit.
    Sum fromUnits(Sum units) const;
    bool shrinks() const { return unit_ > 1; }

private:
    struct Split {
        Sum unit = 1;
        Sum low = 0;  // the smallest E of a set that fits
        Sum high = 0; // the largest
        Sum width() const { return high - low + 1; }
    };
    static Split splitBy(std::span<const Sum> sizes, Sum limit, int mostFitting, Sum unit);

    Sum unit_ = 1;
    Sum low_ = 0;
    Sum width_ = 1;
};
