// Members from sorted suffix sums: a sum that the next suffix cannot make needs the size at
// hand.
#include "subsetsum/SubsetPicking.h"

#include "subsetsum/LargestSubsetSum.h"

#include <algorithm>
#include <stdexcept>

std::vector<int> pickFromSuffixes(std::span<const std::int64_t> sizes, const SuffixSubsetSums &lists, int index,
                                  std::int64_t sum)
{
    std::vector<int> members;
    const int count = static_cast<int>(sizes.size());
    for (int at = index; at < count && sum != 0; ++at) {
        const std::span<const std::int64_t> without = lists.sumsFrom(at + 1);
        if (!std::binary_search(without.begin(), without.end(), sum)) {
            members.push_back(at);
            sum -= sizes[std::size_t(at)];
        }
    }
    if (sum != 0)
        throw std::logic_error("pick from suffixes: the sum is not among the lists");
    return members;
}

std::optional<SubsetChoice> largestSubsetByHalves(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                  const KeepGoing &keepGoing)
{
    const int count = static_cast<int>(sizes.size());
    const int headCount = count / 2;
    const auto tail = SuffixSubsetSums::build(sizes, count - headCount, keepGoing);
    if (!tail)
        return std::nullopt;
    const auto best = largestSubsetSumByHalves(sizes, *tail, limit, keepGoing);
    if (!best)
        return std::nullopt;
    const std::span<const std::int64_t> headSizes = sizes.first(std::size_t(headCount));
    const auto head = SuffixSubsetSums::build(headSizes, headCount, keepGoing);
    if (!head)
        return std::nullopt;
    // The head sum that the best total is made with: head ascending, tail descending.
    const std::span<const std::int64_t> left = head->sumsFrom(0);
    const std::span<const std::int64_t> right = tail->sumsFrom(headCount);
    std::size_t r = right.size();
    for (const std::int64_t sum : left) {
        while (r > 0 && right[r - 1] > *best - sum)
            --r;
        if (r > 0 && right[r - 1] == *best - sum) {
            SubsetChoice choice{*best, pickFromSuffixes(headSizes, *head, 0, sum)};
            const std::vector<int> fromTail = pickFromSuffixes(sizes, *tail, headCount, *best - sum);
            choice.members.insert(choice.members.end(), fromTail.begin(), fromTail.end());
            return choice;
        }
    }
    throw std::logic_error("largest subset by halves: the best sum has no pair");
}
