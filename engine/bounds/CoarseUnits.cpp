// The unit that shrinks the sums most, among the products of powers of two and of five.
#include "engine/bounds/CoarseUnits.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

using Sum = CoarseUnits::Sum;

Sum floorDivide(Sum value, Sum divisor)
{
    const Sum quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

} // namespace

// Each size that fits as the nearest multiple of the unit plus or minus a little; none where
// the files that fit together could gather a whole unit of it.
CoarseUnits::Split CoarseUnits::splitBy(std::span<const Sum> sizes, Sum limit, int mostFitting, Sum unit)
{
    Sum below = 0;
    Sum above = 0;
    for (const Sum size : sizes) {
        if (size > limit)
            continue; // never in a fill
        Sum rest = size % unit;
        if (rest > unit / 2)
            rest -= unit;
        below = std::min(below, rest);
        above = std::max(above, rest);
    }
    // Sets of at most mostFitting sizes keep E within [most * below, most * above].
    if (above - below > (unit - 1) / mostFitting)
        return {};
    return {unit, mostFitting * below, mostFitting * above};
}

CoarseUnits::CoarseUnits(std::span<const Sum> sizes, Sum limit, int mostFitting)
{
    // Beyond a quarter of the 64-bit range a sum and its units could overflow: only sparse files
    // of exabytes come there.
    if (limit <= 0 || mostFitting <= 0 || limit > std::numeric_limits<Sum>::max() / 4)
        return;
    Sum divisor = 0;
    for (const Sum size : sizes)
        divisor = size <= limit ? std::gcd(divisor, size) : divisor;
    // Sums are kept from 0 to the limit in steps of the divisor: a unit pays when it halves that.
    Sum smallest = limit / std::max<Sum>(divisor, 1) / 2;
    for (Sum twos = 1;; twos *= 2) {
        for (Sum unit = twos;; unit *= 5) {
            const Split split = unit == 1 ? Split{} : splitBy(sizes, limit, mostFitting, unit);
            const Sum wholes = limit / unit + 1;
            if (split.unit != 1 && split.width() <= smallest / wholes) {
                smallest = wholes * split.width();
                unit_ = split.unit;
                low_ = split.low;
                width_ = split.width();
            }
            if (unit > limit / 5)
                break;
        }
        if (twos > limit / 2)
            break;
    }
}

CoarseUnits::Sum CoarseUnits::toUnits(Sum sum) const
{
    const Sum whole = floorDivide(sum - low_, unit_);
    const Sum rest = sum - whole * unit_; // from low_ to low_ + unit_ - 1
    return whole * width_ + std::min(rest, low_ + width_ - 1);
}

CoarseUnits::Sum CoarseUnits::fromUnits(Sum units) const
{
    const Sum whole = floorDivide(units - low_, width_);
    return whole * unit_ + (units - whole * width_);
}
