// Which sums the files from some index on can still add: exactly, for every suffix from
// first() on, grown one file at a time from the last one back. It starts as a list of the
// distinct sums within the limit, each with the last index from which they are made, which is
// small where the sums are few (large files, repeated sizes); it turns into a bitset where the
// sums lie dense, with a mark per sum where they fit the budget, exact however narrow the range
// asked about, or else a mark per word. It stops growing where the memory budget ends.
#pragma once

#include "engine/bounds/DenseReach.h"
#include "engine/bounds/MarkedSums.h"
#include "engine/bounds/MemoryBudget.h"
#include "subsetsum/KeepGoing.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class SuffixReach {
public:
    enum class Form {
        automatic, // a list while the sums are few, then a bitset
        listOnly,
        bitsetOnly,
        bitsetMarkedPerWord, // a bitset with marks per word even where marks per sum fit
    };
    enum class Growth { grown, cannot, stopped };

    // `divisor` divides every size; limit >= 0.
    SuffixReach(std::span<const std::int64_t> sizes, std::int64_t limit, std::int64_t divisor, MemoryBudget &budget,
                Form form);

    // Suffixes from here on are covered; the count of sizes when none is.
    int first() const { return first_; }
    // About what the next growth takes; empty when the reach cannot grow any more.
    std::optional<std::chrono::nanoseconds> nextCost() const;
    // Takes in the size before first(). After `stopped` the reach must not be used again.
    Growth grow(const KeepGoing &keepGoing);

    // Whether the sizes from `index` (>= first()) on may add up to some s with
    // floor < s <= ceiling: false only when they make none.
    bool possiblyBetween(int index, std::int64_t floor, std::int64_t ceiling) const;
    // The largest sum within the limit that the sizes from first() on make.
    std::int64_t largest() const;

private:
    bool listCanGrow() const;
    bool bitsetFromStart() const { return form_ == Form::bitsetOnly || form_ == Form::bitsetMarkedPerWord; }
    DenseReach::Marks bitsetMarks() const;
    bool bitsetFits() const;
    bool bitsetIsCheaper() const;
    Growth growList(int index, const KeepGoing &keepGoing);
    Growth toBitset(const KeepGoing &keepGoing);

    std::span<const std::int64_t> sizes_;
    std::int64_t limit_;
    std::int64_t divisor_;
    MemoryBudget &budget_;
    Form form_;
    int first_;
    bool blocked_ = false;
    std::optional<MarkedSums> list_;
    std::optional<DenseReach> bitset_;
    MemoryGrant grant_;
};
