// Subsets listed one by one, sums merged size by size, and the sizes the tests draw.
#include "tests/support/SubsetSumOracle.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <stdexcept>

std::vector<ListedSubset> everySubset(std::span<const std::int64_t> sizes)
{
    // Members are bits of a 32-bit mask, and 24 sizes already list 16777216 subsets.
    if (sizes.size() > 24)
        throw std::invalid_argument("every subset: at most 24 sizes");
    std::vector<ListedSubset> subsets;
    for (std::uint32_t members = 0; members < (std::uint32_t(1) << sizes.size()); ++members) {
        std::int64_t sum = 0;
        for (std::size_t bit = 0; bit < sizes.size(); ++bit)
            if ((members >> bit & 1) != 0)
                sum += sizes[bit];
        // The member count lets anySubsetBetween bound how many sizes a subset may take.
        subsets.push_back({members, sum, std::popcount(members)});
    }
    return subsets;
}

std::vector<std::int64_t> subsetSumsWithRepeats(std::span<const std::int64_t> sizes)
{
    std::vector<std::int64_t> sums;
    for (const ListedSubset &subset : everySubset(sizes))
        sums.push_back(subset.sum);
    std::sort(sums.begin(), sums.end());
    return sums;
}

std::vector<std::int64_t> distinctSubsetSums(std::span<const std::int64_t> sizes)
{
    // Starts from the empty subset's 0. Sizes 2, 3, 5 give 0,2 then 0,2,3,5, then a merge with
    // 5,7,8,10 whose repeated 5 is dropped: 0,2,3,5,7,8,10.
    std::vector<std::int64_t> sums{0};
    for (const std::int64_t size : sizes) {
        std::vector<std::int64_t> shifted = sums;
        for (std::int64_t &sum : shifted)
            sum += size;
        std::vector<std::int64_t> merged;
        // Shifting every sum by the same size keeps the copy sorted, so a linear merge keeps the
        // whole list sorted for unique.
        std::merge(sums.begin(), sums.end(), shifted.begin(), shifted.end(), std::back_inserter(merged));
        merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
        sums = std::move(merged);
    }
    return sums;
}

std::int64_t largestAtMost(std::span<const std::int64_t> sortedSums, std::int64_t limit)
{
    // upper_bound finds the first sum above the limit and the one before it is the answer: sums
    // 0,2,3,5,7 with limit 6 give 5. A limit below every sum would step before the start.
    return *std::prev(std::upper_bound(sortedSums.begin(), sortedSums.end(), limit));
}

std::int64_t fullestByEnumeration(std::span<const std::int64_t> sizes, std::int64_t limit)
{
    return largestAtMost(distinctSubsetSums(sizes), limit);
}

bool anySubsetBetween(std::span<const std::int64_t> sizes, std::int64_t floor, std::int64_t ceiling, int most)
{
    const auto subsets = everySubset(sizes);
    return std::any_of(subsets.begin(), subsets.end(), [&](const ListedSubset &subset) {
        // The floor is excluded and the ceiling included.
        return subset.count <= most && subset.sum > floor && subset.sum <= ceiling;
    });
}

std::int64_t sumOf(std::span<const std::int64_t> sizes, const std::vector<int> &members)
{
    std::int64_t sum = 0;
    for (const int member : members)
        sum += sizes[std::size_t(member)];
    return sum;
}

std::vector<std::int64_t> inUnits(std::span<const std::int64_t> sizes, std::int64_t unit)
{
    std::vector<std::int64_t> units;
    for (const std::int64_t size : sizes) {
        // Throws rather than rounding, so a bitset in units never counts a sum the sizes cannot
        // make.
        if (size % unit != 0)
            throw std::invalid_argument("in units: a size that is no whole number of units");
        units.push_back(size / unit);
    }
    return units;
}

std::vector<std::int64_t> uniformSizes(std::mt19937_64 &random, int count, std::int64_t largest)
{
    std::vector<std::int64_t> sizes(std::size_t(count), 0);
    for (auto &size : sizes)
        size = std::uniform_int_distribution<std::int64_t>(1, largest)(random);
    return sizes;
}

std::vector<std::int64_t> unitSizes(std::mt19937_64 &random, int count, bool wide)
{
    // Unit 1 stands twice, so single bytes come up half the time.
    const std::int64_t unit = std::vector<std::int64_t>{1, 1, 2048, 7}[random() % 4];
    const std::int64_t largest =
        std::vector<std::int64_t>{30, 1000, 1000000, std::int64_t(1) << 40}[random() % (wide ? 4 : 2)];
    std::vector<std::int64_t> sizes;
    for (int at = 0; at < count; ++at)
        sizes.push_back(unit * std::uniform_int_distribution<std::int64_t>(1, largest)(random));
    return sizes;
}

std::vector<std::int64_t> shapedSizes(std::mt19937_64 &random, int count, int shape)
{
    std::vector<std::int64_t> sizes(std::size_t(count), 0);
    for (auto &size : sizes) {
        const auto draw = [&](std::int64_t low, std::int64_t high) {
            return std::uniform_int_distribution<std::int64_t>(low, high)(random);
        };
        switch (shape % 4) {
        case 0:
            size = draw(1, 40);
            break;
        case 1:
            // Each size is a multiple of 20000 plus at most 30, so subset sums gather near
            // multiples of 20000.
            size = 20000 * draw(1, 9) + draw(0, 30);
            break;
        case 2:
            size = 6 * draw(1, 500);
            break;
        default:
            size = draw(1, 5000);
            break;
        }
    }
    return sizes;
}

std::vector<std::int64_t> fewFitting(std::mt19937_64 &random, int count, std::int64_t capacity, int most,
                                     std::int64_t unit, int distinct)
{
    // The least size is over capacity / (most + 1): capacity 100, unit 1, most 2 gives sizes 34 to
    // 100, and three of 34 already make 102.
    std::uniform_int_distribution<std::int64_t> units(capacity / unit / (most + 1) + 1, capacity / unit);
    std::vector<std::int64_t> values;
    // With `distinct` only that many values are drawn and sizes repeat them; otherwise each size
    // has its own.
    for (int at = 0; at < (distinct > 0 ? distinct : count); ++at)
        values.push_back(unit * units(random));
    std::vector<std::int64_t> sizes;
    for (int at = 0; at < count; ++at)
        sizes.push_back(distinct > 0 ? values[random() % values.size()] : values[std::size_t(at)]);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}
