// Which subset sums exist, seen at a resolution of `step` bytes: bucket b stands for the sums in
// [b * step, (b + 1) * step). At the sizes' common divisor the buckets are the sums themselves;
// at a coarser step a size that is no whole number of steps may land in either of two
// buckets, so a bucket may be marked without a sum in it, but a sum never lies in an unmarked
// bucket. That makes coarse buckets a safe upper bound where exact ones would not fit.
#pragma once

#include "subsetsum/KeepGoing.h"
#include "subsetsum/SumBits.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class SumBuckets {
public:
    // Buckets 0 to `lastBucket` for the subset sums of `sizes` (all > 0); `step` > 0. Takes
    // lastBucket / 8 bytes and sizes.size() * lastBucket / 64 word steps. Empty when
    // `keepGoing` said no.
    static std::optional<SumBuckets> build(std::span<const std::int64_t> sizes, std::int64_t step,
                                           std::uint64_t lastBucket, const KeepGoing &keepGoing);

    // The bytes that buckets 0 to `lastBucket` take.
    static std::uint64_t bytesFor(std::uint64_t lastBucket) { return SumBits::bytesFor(lastBucket); }

    std::int64_t step() const { return step_; }
    bool marked(std::uint64_t bucket) const { return bits_.contains(bucket); }
    // The highest marked bucket at or below `bucket` (bucket 0, the empty sum, always is).
    std::uint64_t highestAtOrBelow(std::uint64_t bucket) const { return bits_.highestAtOrBelow(bucket); }
    // The lowest marked bucket at or above `bucket`, if there is one up to the last bucket.
    std::optional<std::uint64_t> lowestAtOrAbove(std::uint64_t bucket) const { return bits_.lowestAtOrAbove(bucket); }
    // The highest marked bucket from `low` to `high`, if there is one; reads only their words.
    std::optional<std::uint64_t> highestBetween(std::uint64_t low, std::uint64_t high) const
    {
        return bits_.highestBetween(low, high);
    }

private:
    SumBuckets(std::int64_t step, SumBits bits) : step_(step), bits_(std::move(bits)) {}

    std::int64_t step_ = 1;
    SumBits bits_;
};
