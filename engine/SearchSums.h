// How a walk adds sizes and compares its sums with the limits: as exact 64-bit integers
// whenever the catalogue's total allows it, in Extended otherwise.
#pragma once

#include "engine/SearchRun.h"

#include <cstdint>
#include <optional>

// Integer stand-ins for the Extended limits: each test gives what the Extended comparison
// of the same sum gives, for every sum between 0 and the catalogue's total.
struct ExactSums {
    using Sum = std::int64_t;
    Sum fitLimit;     // sum <= maxsize
    Sum stopAbove;    // sum > threshold
    Sum interimAbove; // sum > maxsize / 100 * 90

    static Sum size(std::int64_t bytes) { return bytes; }
    bool fits(Sum sum) const { return sum <= fitLimit; }
    bool beyondThreshold(Sum sum) const { return sum > stopAbove; }
    bool aboveInterimLevel(Sum sum) const { return sum > interimAbove; }
};

// For totals beyond 64 bits, which only sparse files of exabytes can produce.
struct ExtendedSums {
    using Sum = long double;
    long double maxsize;
    long double threshold;
    long double interimLevel;

    static Sum size(std::int64_t bytes) { return static_cast<long double>(bytes); }
    bool fits(Sum sum) const { return sum <= maxsize; }
    bool beyondThreshold(Sum sum) const { return sum > threshold; }
    bool aboveInterimLevel(Sum sum) const { return sum > interimLevel; }
};

// Empty when some size is negative or the sizes add up beyond 64 bits.
std::optional<ExactSums> exactSumsFor(const SearchRun &run);
ExtendedSums extendedSumsFor(const SearchRun &run);
