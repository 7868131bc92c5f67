// Block sizes of the ordering tree, in orderings or in fixed-point shares of the walk.
#include "engine/WalkPosition.h"

#include <stdexcept>

namespace {
// 23! < 2^75: every count of orderings and every product below fits the 128-bit count.
constexpr int largestCountedFilecount = 23;
} // namespace

WalkPosition::WalkPosition(int filecount, std::uint64_t stepLimit)
    : countsOrderings_(filecount <= largestCountedFilecount), stepLimit_(stepLimit)
{
    if (filecount < 1 || filecount > 255 || stepLimit < 1)
        throw std::invalid_argument("walk position needs 1 to 255 files and a step limit");
    if (countsOrderings_) {
        // blockSizes_[d] = (filecount - 1 - d)!
        Count factorial = 1;
        for (int depth = filecount - 1; depth >= 0; --depth) {
            blockSizes_[static_cast<std::size_t>(depth)] = factorial;
            factorial *= static_cast<Count>(filecount - depth);
        }
        end_ = factorial;
        return;
    }
    // blockSizes_[d] = floor(2^112 / (n (n-1) ... (n-d))); 0 once the divisor passes 2^112.
    // Sibling blocks never add up to more than their parent's, so positions only grow.
    end_ = Count(1) << shareBits;
    Count divisor = 1;
    for (int depth = 0; depth < filecount; ++depth) {
        const Count factor = static_cast<Count>(filecount - depth);
        if (divisor > end_ / factor) {
            divisor = end_ + 1;
        } else {
            divisor *= factor;
        }
        blockSizes_[static_cast<std::size_t>(depth)] = end_ / divisor;
    }
}

std::uint64_t WalkPosition::stepsAfter(Count passed) const
{
    if (countsOrderings_) {
        // Only a step limit far below the one for this many files could pass 2^64 steps.
        const Count steps = passed / stepLimit_;
        return steps > Count(UINT64_MAX >> 1) ? UINT64_MAX >> 1 : static_cast<std::uint64_t>(steps);
    }
    return static_cast<std::uint64_t>((passed * stepsPerWalk) >> shareBits);
}

WalkPosition::Count WalkPosition::positionOfStep(std::uint64_t steps) const
{
    if (countsOrderings_)
        return static_cast<Count>(steps) * stepLimit_;
    // steps never exceeds stepsPerWalk + 1 here, so the product stays below 2^127.
    return ((static_cast<Count>(steps) << shareBits) + (stepsPerWalk - 1)) / stepsPerWalk;
}
