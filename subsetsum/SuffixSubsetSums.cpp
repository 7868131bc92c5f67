// Sorted subset sums of suffixes, each list merged from the next one and its shifted copy.
#include "subsetsum/SuffixSubsetSums.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {
constexpr std::size_t mergesBetweenQuestions = std::size_t(1) << 16;

// Sizes up to 2^61 add up past 2^63: such a sum is kept as the largest value, above every
// capacity, rather than wrapped round to one that seems to fit. The order is kept.
std::int64_t saturatedSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::int64_t>::max() : sum;
}
} // namespace

std::optional<SuffixSubsetSums> SuffixSubsetSums::build(std::span<const std::int64_t> sizes, int width,
                                                        const KeepGoing &keepGoing)
{
    const int count = static_cast<int>(sizes.size());
    if (width < 0 || width > count || width > 30)
        throw std::invalid_argument("suffix subset sums: width out of range");
    SuffixSubsetSums result(count, count - width);
    if (!resizeZeroed(result.sums_, (std::size_t(1) << (width + 1)) - 1, keepGoing))
        return std::nullopt;
    result.sums_[0] = 0; // the empty suffix makes only 0
    KeepGoingEvery asking(keepGoing, mergesBetweenQuestions);
    for (int index = count - 1; index >= result.first_; --index) {
        const std::size_t length = std::size_t(1) << (count - 1 - index);
        const std::int64_t *next = result.sums_.data() + (length - 1);
        std::int64_t *out = result.sums_.data() + (2 * length - 1);
        const std::int64_t shift = sizes[std::size_t(index)];
        // Merge the sums without sizes[index] and those with it; both are sorted.
        std::size_t without = 0;
        std::size_t with = 0;
        while (with < length) {
            const std::int64_t shifted = saturatedSum(next[with], shift);
            if (without < length && next[without] <= shifted) {
                *out++ = next[without++];
            } else {
                *out++ = shifted;
                ++with;
            }
            if (!asking())
                return std::nullopt;
        }
    }
    return result;
}

std::span<const std::int64_t> SuffixSubsetSums::sumsFrom(int index) const
{
    const std::size_t length = std::size_t(1) << (count_ - index);
    return {sums_.data() + (length - 1), length};
}

std::int64_t SuffixSubsetSums::largestAtMost(int index, std::int64_t capacity) const
{
    const std::span<const std::int64_t> sums = sumsFrom(index);
    // sums[0] is 0 <= capacity, so the bound never stands at the start.
    return *(std::upper_bound(sums.begin(), sums.end(), capacity) - 1);
}
