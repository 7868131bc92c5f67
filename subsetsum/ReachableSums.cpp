// Subset sums by a bitset, recording for each sum the first time, going backwards through the
// sizes, that it becomes reachable.
#include "subsetsum/ReachableSums.h"

#include "subsetsum/LargestSubsetSum.h"
#include "subsetsum/SumBits.h"

#include <bit>
#include <stdexcept>

namespace {

constexpr std::size_t wordsBetweenQuestions = std::size_t(1) << 11;

// Marks each sum that a size makes for the first time with that size's index: sizes come from
// the last one back, so this is the last index from which the sum is made.
struct MarkingNewSums : PlainGrowth {
    LastIndexMarks &marks;
    std::uint8_t mark;

    void adding(std::uint64_t at, std::uint64_t before, std::uint64_t moved)
    {
        for (std::uint64_t fresh = moved & ~before; fresh != 0; fresh &= fresh - 1)
            marks.raise(static_cast<std::size_t>(at * 64 + static_cast<unsigned>(std::countr_zero(fresh))), mark);
    }
};

} // namespace

std::optional<ReachableSums> ReachableSums::build(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                  std::size_t maxBytes, const KeepGoing &keepGoing)
{
    if (limit < 0 || sizes.size() > 254)
        throw std::invalid_argument("reachable sums: negative limit or too many sizes");
    ReachableSums result;
    result.divisor_ = sizesDivisor(sizes);
    result.top_ = static_cast<std::uint64_t>(limit / result.divisor_);
    if (result.top_ >= maxBytes ||
        LastIndexMarks::bytesFor(static_cast<std::size_t>(result.top_ + 1)) + SumBits::bytesFor(result.top_) > maxBytes)
        return std::nullopt;
    auto reach = SumBits::ofNoSizes(result.top_, keepGoing);
    if (!reach || !result.lastStart_.reset(static_cast<std::size_t>(result.top_ + 1), keepGoing))
        return std::nullopt;
    result.lastStart_.raise(0, static_cast<std::uint8_t>(sizes.size() + 1)); // the empty suffix makes 0
    KeepGoingEvery asking(keepGoing, wordsBetweenQuestions);
    for (std::size_t index = sizes.size(); index-- > 0;) {
        MarkingNewSums marking{{}, result.lastStart_, static_cast<std::uint8_t>(index + 1)};
        if (!reach->add(static_cast<std::uint64_t>(sizes[index] / result.divisor_), asking, marking))
            return std::nullopt;
    }
    result.largest_ = static_cast<std::int64_t>(reach->highestAtOrBelow(result.top_)) * result.divisor_;
    return result;
}

bool ReachableSums::anyBetween(int index, std::int64_t floor, std::int64_t ceiling) const
{
    if (ceiling < 0 || ceiling < floor + 1)
        return false;
    if (floor < 0)
        return true; // 0 is made by every suffix
    // In units of the divisor: a sum s with floor / divisor < s <= ceiling / divisor.
    const std::uint64_t begin = static_cast<std::uint64_t>(floor / divisor_) + 1;
    const std::uint64_t end = std::min(static_cast<std::uint64_t>(ceiling / divisor_), top_) + 1;
    return begin < end && lastStart_.anyAtLeast(static_cast<std::size_t>(begin), static_cast<std::size_t>(end),
                                                static_cast<std::uint8_t>(index + 1));
}
