// The walk over every ordering with the same outcome as the one-by-one walk, passing whole
// blocks of orderings that cannot change what is shown.
#pragma once

#include "SearchRun.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

// How eagerly the walk invests in bounds. The outcome never depends on it; tests use it to
// send small catalogues down every path.
struct ReducedWalkTuning {
    // Prefixes and children looked at between two polls of the clock, the stop flag and the
    // progress display.
    int checksBetweenPolls = 2048;
    // Prefixes visited before the tail's subset sums are listed, and the time spent after
    // that before the sums that every suffix reaches are found; by default about what
    // preparing each costs, so that an easy catalogue never pays for them.
    std::optional<std::uint64_t> nodesBeforeBounds;
    std::optional<std::chrono::nanoseconds> timeBeforeReachableSums;
    // The subset sums of at most this many trailing files are listed (2^23 sums, 64 MB).
    int widestListedTail = 22;
    // The head that meet in the middle enumerates against the listed tail.
    int widestEnumeratedHead = 22;
    // Limits of the sums that every suffix reaches (one byte per sum) and of the plain bitset
    // of reachable sums: their size, and their work in 64-bit words.
    std::size_t largestReachableBytes = std::size_t(1) << 30;
    std::size_t largestBitsetBytes = std::size_t(1) << 30;
    std::uint64_t largestBitsetWork = std::uint64_t(1) << 31;
};

// Walks until the run's stop rules end it, or until nothing can change any more, and finishes
// the run. The caller has started the run.
void runReducedWalk(SearchRun &run, const ReducedWalkTuning &tuning = {});
