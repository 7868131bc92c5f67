// Writing down the remainders of the sums of four sizes, the largest first index first.
#include "engine/bounds/FourSetResidues.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>

namespace {
// Ranges up to this wide are looked at remainder by remainder; the walk's windows behind a best
// just short of the limit are a byte or two.
constexpr std::int64_t widestRange = 16;
} // namespace

std::uint64_t FourSetResidues::setCount(int sizeCount)
{
    const auto n = static_cast<std::uint64_t>(sizeCount);
    return n < 4 ? 0 : n * (n - 1) / 2 * (n - 2) / 3 * (n - 3) / 4;
}

std::optional<FourSetResidues> FourSetResidues::build(std::span<const std::int64_t> sizes, int first,
                                                      std::int64_t limit, MemoryBudget &budget,
                                                      const KeepGoing &keepGoing)
{
    const auto count = static_cast<int>(sizes.size());
    if (count > 254 || first < 0 || first > count)
        throw std::invalid_argument("four-set residues: at most 254 sizes, from one of them on");
    const std::uint64_t sets = setCount(count - first);
    if (limit < 0 || sets == 0)
        return std::nullopt;
    const auto sums = static_cast<std::uint64_t>(limit) + 1;
    const std::uint64_t needed = std::min(sets, sums);
    const std::uint64_t remainders =
        std::min({std::bit_ceil(std::min(2 * sets, sums)), std::bit_floor(std::uint64_t(budget.left() / 2))});
    if (remainders < needed || remainders == 0)
        return std::nullopt;
    auto grant = MemoryGrant::take(budget, remainders);
    if (!grant)
        return std::nullopt;
    try {
        std::vector<std::uint8_t> marks;
        if (!resizeZeroed(marks, remainders, keepGoing))
            return std::nullopt;
        const std::uint64_t mask = remainders - 1;
        // About a millisecond of sets between two questions.
        KeepGoingEvery asking(keepGoing, 1024);
        // The first index falls from set to set, so the first mark a remainder gets is its largest.
        for (std::size_t one = sizes.size(); one-- > std::size_t(first);) {
            const std::int64_t single = sizes[one];
            if (single > limit)
                continue;
            const auto mark = static_cast<std::uint8_t>(one + 1);
            for (std::size_t second = one + 1; second < sizes.size(); ++second) {
                const std::int64_t two = single + sizes[second];
                if (two > limit)
                    continue;
                for (std::size_t third = second + 1; third < sizes.size(); ++third) {
                    const std::int64_t three = two + sizes[third];
                    if (three > limit)
                        continue;
                    for (std::size_t fourth = third + 1; fourth < sizes.size(); ++fourth) {
                        const std::int64_t four = three + sizes[fourth];
                        if (four > limit)
                            continue;
                        std::uint8_t &at = marks[static_cast<std::uint64_t>(four) & mask];
                        if (at == 0)
                            at = mark;
                    }
                    if (!asking())
                        return std::nullopt;
                }
            }
        }
        return FourSetResidues(first, std::move(marks), std::move(*grant));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

bool FourSetResidues::possiblyBetween(int index, std::int64_t floor, std::int64_t ceiling) const
{
    const std::int64_t lowest = std::max<std::int64_t>(floor + 1, 0);
    if (ceiling < lowest)
        return false;
    if (ceiling - lowest >= widestRange)
        return true;
    const auto need = static_cast<unsigned>(index + 1);
    for (std::int64_t sum = lowest; sum <= ceiling; ++sum)
        if (marks_[static_cast<std::uint64_t>(sum) & mask_] >= need)
            return true;
    return false;
}
