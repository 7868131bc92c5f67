// Bucketed subset sums by a bitset: a size of a whole steps and a remainder moves every marked
// bucket up by a, and by a + 1 too when the remainder is not 0.
#include "subsetsum/SumBuckets.h"

#include <stdexcept>

namespace {
constexpr std::size_t wordsBetweenQuestions = std::size_t(1) << 16;
} // namespace

std::optional<SumBuckets> SumBuckets::build(std::span<const std::int64_t> sizes, std::int64_t step,
                                            std::uint64_t lastBucket, const KeepGoing &keepGoing)
{
    if (step <= 0)
        throw std::invalid_argument("sum buckets: step must be above 0");
    auto bits = SumBits::ofNoSizes(lastBucket, keepGoing);
    if (!bits)
        return std::nullopt;
    KeepGoingEvery asking(keepGoing, wordsBetweenQuestions);
    for (const std::int64_t size : sizes) {
        const std::uint64_t low = static_cast<std::uint64_t>(size / step);
        const std::uint64_t high = low + (size % step != 0 ? 1 : 0);
        if (!bits->addEither(low, high, asking))
            return std::nullopt;
    }
    return SumBuckets(step, std::move(*bits));
}
