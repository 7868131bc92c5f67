// The step of every suffix of the sizes, and the remainders their sets leave.
#include "engine/bounds/SharedStep.h"

#include <numeric>

namespace {

using Sum = SharedStep::Sum;

// count * remainder modulo step, without overflow (remainder < step).
Sum timesModulo(int count, Sum remainder, Sum step)
{
    __extension__ typedef unsigned __int128 Wide;
    return static_cast<Sum>(static_cast<Wide>(count) * static_cast<Wide>(remainder) % static_cast<Wide>(step));
}

// x modulo step, in [0, step).
Sum modulo(Sum x, Sum step)
{
    const Sum rest = x % step;
    return rest < 0 ? rest + step : rest;
}

} // namespace

SharedStep::SharedStep(std::span<const Sum> sizes, Sum limit)
    : steps_(sizes.size() + 1, 0), remainders_(sizes.size() + 1, 0)
{
    // Every difference of two sizes of a suffix is a sum of differences of neighbours in it.
    Sum next = 0; // the next size that fits, 0 before there is one
    for (std::size_t index = sizes.size(); index-- > 0;) {
        steps_[index] = steps_[index + 1];
        const Sum size = sizes[index];
        if (size <= limit) {
            if (next != 0)
                steps_[index] = std::gcd(steps_[index], size > next ? size - next : next - size);
            next = size;
        }
        remainders_[index] = steps_[index] == 0 ? next : next % steps_[index];
    }
}

bool SharedStep::anyCountBetween(int index, int fewest, int most, Sum floor, Sum ceiling) const
{
    const Sum step = steps_[std::size_t(index)];
    const Sum remainder = remainders_[std::size_t(index)];
    if (fewest > most || ceiling <= floor || (remainder == 0 && step == 0))
        return false;
    if (step == 0) // k equal sizes add up to exactly k times one of them
        return floor / remainder + 1 <= most && ceiling / remainder >= fewest &&
               floor / remainder < ceiling / remainder;
    const Sum width = ceiling - floor;
    if (width >= step)
        return true;
    // The remainders k * c repeat after step / gcd(c, step) counts; once the counts run through
    // all of them, only their common divisor is left.
    const Sum divisor = std::gcd(remainder, step);
    if (most - fewest >= step / divisor - 1)
        return floor / divisor < ceiling / divisor;
    // How far k * c lies above floor + 1, modulo the step, for k from fewest on.
    Sum offset = modulo(timesModulo(fewest, remainder, step) - modulo(floor + 1, step), step);
    for (int count = fewest; count <= most; ++count) {
        if (offset < width)
            return true;
        offset += remainder;
        if (offset >= step)
            offset -= step;
    }
    return false;
}

Sum SharedStep::largestAtMost(int index, int count, Sum ceiling) const
{
    const Sum step = steps_[std::size_t(index)];
    const Sum remainder = remainders_[std::size_t(index)];
    if (step == 0) {
        // The size itself, or 0 where none fits; count of them fit in the total of the sizes.
        const Sum sum = static_cast<Sum>(count) * remainder;
        return sum <= ceiling && remainder != 0 ? sum : -1;
    }
    const Sum below = ceiling - modulo(ceiling - timesModulo(count, remainder, step), step);
    return below >= 0 ? below : -1;
}
