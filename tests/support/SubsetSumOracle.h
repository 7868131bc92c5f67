// What the subset-sum solvers and the bounds are checked against: every subset of a few sizes
// listed, and the sizes of the shapes the tests draw. Plain on purpose, sharing no code with
// what it checks.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

// One subset of at most 24 sizes: bit i of `members` stands for size i.
struct ListedSubset {
    std::uint32_t members;
    std::int64_t sum;
    int count;
};

// Every subset, the empty one first.
std::vector<ListedSubset> everySubset(std::span<const std::int64_t> sizes);
// The sum of every subset, sorted, once per subset (so with repeats).
std::vector<std::int64_t> subsetSumsWithRepeats(std::span<const std::int64_t> sizes);
// The distinct subset sums, sorted: each size merges the sums so far with themselves shifted by
// it. For more sizes than can be listed one by one, as long as their sums are not too many.
std::vector<std::int64_t> distinctSubsetSums(std::span<const std::int64_t> sizes);
// The largest of sorted sums that is at most `limit`; one must be (0 always is a subset sum).
std::int64_t largestAtMost(std::span<const std::int64_t> sortedSums, std::int64_t limit);
// The fullest subset sum within `limit` (>= 0).
std::int64_t fullestByEnumeration(std::span<const std::int64_t> sizes, std::int64_t limit);
// Whether a subset of at most `most` of the sizes sums to more than `floor` and at most `ceiling`.
bool anySubsetBetween(std::span<const std::int64_t> sizes, std::int64_t floor, std::int64_t ceiling, int most = 64);
// The sum of the sizes at `members`.
std::int64_t sumOf(std::span<const std::int64_t> sizes, const std::vector<int> &members);
// Sizes in whole units of `unit`, each of which must divide it: sums that a plain bitset
// counts in units rather than bytes.
std::vector<std::int64_t> inUnits(std::span<const std::int64_t> sizes, std::int64_t unit);

// `count` sizes from 1 to `largest`.
std::vector<std::int64_t> uniformSizes(std::mt19937_64 &random, int count, std::int64_t largest);
// Sizes in whole units of a random kind (single bytes, blocks of 2048, or 7) up to a random
// largest (30, 1000, a million, or with `wide` 2^40 units).
std::vector<std::int64_t> unitSizes(std::mt19937_64 &random, int count, bool wide = true);
// Sizes of one of four shapes (`shape` modulo 4): 1 to 40; clusters of sums 20000 apart with long
// empty stretches between them; multiples of 6; 1 to 5000.
std::vector<std::int64_t> shapedSizes(std::mt19937_64 &random, int count, int shape);
// Sorted sizes of which at most `most` fit `capacity` at once: between capacity / (most + 1) and
// the capacity, in whole `unit`s; with `distinct` > 0, only that many different sizes.
std::vector<std::int64_t> fewFitting(std::mt19937_64 &random, int count, std::int64_t capacity, int most,
                                     std::int64_t unit, int distinct = 0);
