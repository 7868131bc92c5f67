// Divide and conquer over exact bucket sets: a split of the sum between the two halves, then
// each half on its own. Small groups are listed whole.
#include "subsetsum/SubsetWithSum.h"

#include "subsetsum/LargestSubsetSum.h"
#include "subsetsum/SubsetPicking.h"
#include "subsetsum/SumBuckets.h"

#include <algorithm>

namespace {

constexpr int listedGroup = 16; // 2^17 sums: cheaper listed than halved

// Appends to `members` the indices, offset by `first`, of a subset of `sizes` summing to
// `sum`; false when there is none or when told to stop.
bool pick(std::span<const std::int64_t> sizes, int first, std::int64_t sum, std::int64_t divisor,
          const KeepGoing &keepGoing, std::vector<int> &members)
{
    if (sum == 0)
        return true;
    const int count = static_cast<int>(sizes.size());
    if (count <= listedGroup) {
        const auto lists = SuffixSubsetSums::build(sizes, count, keepGoing);
        if (!lists)
            return false;
        const std::span<const std::int64_t> all = lists->sumsFrom(0);
        if (!std::binary_search(all.begin(), all.end(), sum))
            return false;
        for (const int member : pickFromSuffixes(sizes, *lists, 0, sum))
            members.push_back(first + member);
        return true;
    }
    const std::size_t half = sizes.size() / 2;
    const std::span<const std::int64_t> left = sizes.first(half);
    const std::span<const std::int64_t> right = sizes.subspan(half);
    const std::uint64_t top = static_cast<std::uint64_t>(sum / divisor);
    std::int64_t leftSum = -1;
    {
        const auto leftSums = SumBuckets::build(left, divisor, top, keepGoing);
        if (!leftSums)
            return false;
        const auto rightSums = SumBuckets::build(right, divisor, top, keepGoing);
        if (!rightSums)
            return false;
        for (std::optional<std::uint64_t> bucket = 0; bucket; bucket = leftSums->lowestAtOrAbove(*bucket + 1)) {
            if (rightSums->marked(top - *bucket)) {
                leftSum = static_cast<std::int64_t>(*bucket) * divisor;
                break;
            }
        }
    }
    return leftSum >= 0 && pick(left, first, leftSum, divisor, keepGoing, members) &&
           pick(right, first + static_cast<int>(half), sum - leftSum, divisor, keepGoing, members);
}

} // namespace

std::optional<std::vector<int>> subsetWithSum(std::span<const std::int64_t> sizes, std::int64_t sum,
                                              const KeepGoing &keepGoing)
{
    const std::int64_t divisor = sizesDivisor(sizes);
    std::vector<int> members;
    if (sum < 0 || sum % divisor != 0 || !pick(sizes, 0, sum, divisor, keepGoing, members))
        return std::nullopt;
    return members;
}
