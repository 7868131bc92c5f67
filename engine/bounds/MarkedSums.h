// Distinct subset sums in ascending order, each with a mark: one more than the largest index
// i such that some of the sizes from i on make that sum. Whether the sizes from an index on
// make some sum within a range is then a search and a look at the marks in between.
#pragma once

#include "subsetsum/KeepGoing.h"
#include "subsetsum/LastIndexMarks.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class MarkedSums {
public:
    // A sum and its mark in one word, so that sorting the words sorts by sum.
    using Entry = std::uint64_t;
    static constexpr int markBits = 8;
    // Every sum must stay below this to leave room for the mark.
    static constexpr std::int64_t sumBound = std::int64_t(1) << (63 - markBits);

    static Entry entry(std::int64_t sum, unsigned mark) { return std::uint64_t(sum) << markBits | mark; }
    static std::int64_t sumOf(Entry entry) { return static_cast<std::int64_t>(entry >> markBits); }
    static std::uint8_t markOf(Entry entry) { return static_cast<std::uint8_t>(entry); }

    // What `count` entries take with their maxima and index.
    static std::size_t bytesFor(std::size_t count);

    // `entries` ascending, no sum twice. Empty when `keepGoing` said no. May throw
    // std::bad_alloc.
    static std::optional<MarkedSums> build(std::vector<Entry> entries, const KeepGoing &keepGoing);

    const std::vector<Entry> &entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    // Whether some sum s with floor < s <= ceiling has a mark above `index`.
    bool anyBetween(int index, std::int64_t floor, std::int64_t ceiling) const;
    // The largest sum; there must be one.
    std::int64_t largest() const { return sumOf(entries_.back()); }

private:
    explicit MarkedSums(std::vector<Entry> entries) : entries_(std::move(entries)) {}
    // The first position whose sum is at least `sum`.
    std::size_t firstFrom(std::int64_t sum) const;

    std::vector<Entry> entries_;
    LastIndexMarks marks_; // the entries' marks again, with the tree of their maxima
    // Where each run of sums with the same high bits begins: a search starts within a few
    // entries of its answer instead of halving the whole list from memory.
    unsigned bucketShift_ = 0;
    std::vector<std::uint32_t> bucketStarts_;
};
