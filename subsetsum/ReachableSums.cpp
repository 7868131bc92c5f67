// Subset sums by a bitset, recording for each sum the first time, going backwards through the
// sizes, that it becomes reachable.
#include "subsetsum/ReachableSums.h"

#include "subsetsum/LargestSubsetSum.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace {
constexpr unsigned blockBits[3] = {6, 12, 18};
constexpr std::size_t wordsBetweenQuestions = std::size_t(1) << 11;
} // namespace

std::optional<ReachableSums> ReachableSums::build(std::span<const std::int64_t> sizes, std::int64_t limit,
                                                  std::size_t maxBytes, const KeepGoing &keepGoing)
{
    if (limit < 0 || sizes.size() > 254)
        throw std::invalid_argument("reachable sums: negative limit or too many sizes");
    ReachableSums result;
    result.divisor_ = sizesDivisor(sizes);
    const std::uint64_t top = static_cast<std::uint64_t>(limit / result.divisor_);
    const std::uint64_t words = top / 64 + 1;
    if (top >= maxBytes || words > (maxBytes - top) / sizeof(std::uint64_t))
        return std::nullopt;
    std::vector<std::uint64_t> reach;
    if (!resizeZeroed(result.lastStart_, static_cast<std::size_t>(top + 1), keepGoing) ||
        !resizeZeroed(reach, static_cast<std::size_t>(words), keepGoing))
        return std::nullopt;
    reach[0] = 1;
    result.lastStart_[0] = static_cast<std::uint8_t>(sizes.size() + 1); // the empty suffix makes 0
    std::uint64_t reachedTop = 0;
    std::size_t untilQuestion = wordsBetweenQuestions;
    for (std::size_t index = sizes.size(); index-- > 0;) {
        const std::uint64_t shift = static_cast<std::uint64_t>(sizes[index] / result.divisor_);
        if (shift > top)
            continue;
        reachedTop = std::min(top, reachedTop + shift);
        const std::uint64_t wordShift = shift / 64;
        const unsigned bitShift = static_cast<unsigned>(shift % 64);
        const auto mark = static_cast<std::uint8_t>(index + 1);
        // High words first: each source word is read before this pass can change it.
        for (std::uint64_t word = reachedTop / 64 + 1; word-- > wordShift;) {
            std::uint64_t fresh = shiftedWord(reach, word - wordShift, bitShift) & ~reach[word];
            reach[word] |= fresh;
            for (; fresh != 0; fresh &= fresh - 1) {
                const std::uint64_t sum = word * 64 + static_cast<unsigned>(std::countr_zero(fresh));
                if (sum <= top)
                    result.lastStart_[static_cast<std::size_t>(sum)] = mark;
            }
            if (--untilQuestion == 0) {
                untilQuestion = wordsBetweenQuestions;
                if (!keepGoing())
                    return std::nullopt;
            }
        }
    }
    const std::vector<std::uint8_t> *finer = &result.lastStart_;
    for (int level = 0; level < 3; ++level) {
        const unsigned step = level == 0 ? blockBits[0] : blockBits[level] - blockBits[level - 1];
        const std::size_t blocks = ((finer->size() - 1) >> step) + 1;
        auto &maxima = result.blockMaxima_[level];
        maxima.assign(blocks, 0);
        for (std::size_t at = 0; at < finer->size(); ++at) {
            maxima[at >> step] = std::max(maxima[at >> step], (*finer)[at]);
            if (--untilQuestion == 0) {
                untilQuestion = wordsBetweenQuestions;
                if (!keepGoing())
                    return std::nullopt;
            }
        }
        finer = &maxima;
    }
    return result;
}

bool ReachableSums::anyBetween(int index, std::int64_t floor, std::int64_t ceiling) const
{
    if (ceiling < 0 || ceiling < floor + 1)
        return false;
    if (floor < 0)
        return true; // 0 is made by every suffix
    const auto need = static_cast<std::uint8_t>(index + 1);
    // In units of the divisor: a sum s with low < s <= high.
    const std::uint64_t low = static_cast<std::uint64_t>(floor / divisor_);
    std::uint64_t sum =
        std::min(static_cast<std::uint64_t>(ceiling / divisor_), static_cast<std::uint64_t>(lastStart_.size() - 1));
    while (sum > low) {
        // A block around `sum` whose maximum falls short holds no answer: pass all of it,
        // and stop when it reaches down to `low`. Coarsest blocks first.
        bool passed = false;
        for (int level = 2; level >= 0; --level) {
            const unsigned bits = blockBits[level];
            if (blockMaxima_[level][static_cast<std::size_t>(sum >> bits)] < need) {
                const std::uint64_t first = sum >> bits << bits;
                if (first <= low)
                    return false;
                sum = first - 1;
                passed = true;
                break;
            }
        }
        if (passed)
            continue;
        if (lastStart_[static_cast<std::size_t>(sum)] >= need)
            return true;
        --sum;
    }
    return false;
}

std::int64_t ReachableSums::largest() const
{
    std::size_t sum = lastStart_.size() - 1;
    while (lastStart_[sum] == 0)
        --sum;
    return static_cast<std::int64_t>(sum) * divisor_;
}
