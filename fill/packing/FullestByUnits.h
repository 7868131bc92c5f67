// The fullest fill where the sizes are whole units plus remainders, as files of whole megabytes
// plus a few bytes are, with its proof: a table over the unit count alone gives, for each total
// of units, the highest sum of remainders. A total whose best fits the capacity is settled
// exactly; where one does not fit, items of the same unit count are exchanged to bring it to
// the capacity exactly, a fill that proves itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct UnitsFill {
    std::vector<int> members; // indices into the sizes, ascending
    std::int64_t sum = 0;
    bool proven = false; // no subset within the capacity sums to more
};

// `sizes` > 0 in any order. The unit is the smallest power of two that leaves the capacity at
// most `levels` whole units; the table holds a bit per item and unit total. Empty where a
// remainder passes a 16th of the unit, or the table would pass `maxCells`.
std::optional<UnitsFill> fullestByUnits(std::span<const std::int64_t> sizes, std::int64_t capacity, std::int64_t levels,
                                        std::int64_t maxCells);
