// For every sum up to a limit, the last index from which the sizes onward can still make it:
// an exact answer to what any suffix of the catalogue can add, for limits small enough to
// hold one byte per sum.
#pragma once

#include "subsetsum/KeepGoing.h"
#include "subsetsum/LastIndexMarks.h"

#include <cstdint>
#include <optional>
#include <span>

class ReachableSums {
public:
    // Empty when a byte per multiple of the sizes' common divisor up to `limit` (>= 0), with
    // the bitset it grows from, takes more than `maxBytes`, or when `keepGoing` said no.
    static std::optional<ReachableSums> build(std::span<const std::int64_t> sizes, std::int64_t limit,
                                              std::size_t maxBytes, const KeepGoing &keepGoing);

    // Whether some subset of sizes[index ..] sums to more than `floor` and at most `ceiling`
    // (ceiling <= the limit).
    bool anyBetween(int index, std::int64_t floor, std::int64_t ceiling) const;
    // The largest subset sum of all the sizes within the limit.
    std::int64_t largest() const { return largest_; }

private:
    ReachableSums() = default;

    std::int64_t divisor_ = 1;
    std::uint64_t top_ = 0; // the limit in units of the divisor
    std::int64_t largest_ = 0;
    LastIndexMarks lastStart_; // per sum in units of the divisor
};
