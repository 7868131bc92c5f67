// For every sum up to a limit, the last index from which the sizes onward can still make it:
// an exact answer to what any suffix of the catalogue can add, for limits small enough to
// hold one byte per sum.
#pragma once

#include "subsetsum/KeepGoing.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class ReachableSums {
public:
    // Empty when one byte per multiple of the sizes' common divisor up to `limit` (>= 0)
    // takes more than `maxBytes`, or when `keepGoing` said no.
    static std::optional<ReachableSums> build(std::span<const std::int64_t> sizes, std::int64_t limit,
                                              std::size_t maxBytes, const KeepGoing &keepGoing);

    // Whether some subset of sizes[index ..] sums to more than `floor` and at most `ceiling`
    // (ceiling <= the limit).
    bool anyBetween(int index, std::int64_t floor, std::int64_t ceiling) const;
    // The largest subset sum of all the sizes within the limit.
    std::int64_t largest() const;

private:
    ReachableSums() = default;

    std::int64_t divisor_ = 1;
    // Per sum in units of the divisor: 1 + the last index whose suffix makes it, 0 if none.
    std::vector<std::uint8_t> lastStart_;
    // Maxima of lastStart_ over blocks of 2^6, 2^12 and 2^18 sums, to pass empty stretches.
    std::vector<std::uint8_t> blockMaxima_[3];
};
