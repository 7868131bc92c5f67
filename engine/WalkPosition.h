// How far the walk over all n! orderings has come, and how many progress steps that is.
#pragma once

#include <array>
#include <cstdint>

// Positions are counted in orderings up to 23 files, where the step counter of the
// one-by-one walk is exact; from 24 files on, where n! outgrows every counter, in shares of
// the whole walk of 2^-112 each, so that a complete walk still makes its 10000 steps.
// A position is built in the factorial number system: passing r blocks of the children of a
// node at depth d adds r * blockSize(d).
class WalkPosition {
public:
    __extension__ typedef unsigned __int128 Count;

    // `stepLimit`: orderings per progress step (at least 1) as the one-by-one walk counts them.
    WalkPosition(int filecount, std::uint64_t stepLimit);

    // The orderings (or shares) that begin with one fixed prefix of depth + 1 files.
    Count blockSize(int depth) const { return blockSizes_[static_cast<std::size_t>(depth)]; }
    // The position after the last ordering.
    Count end() const { return end_; }

    // Progress steps made once `passed` orderings are behind the walk.
    std::uint64_t stepsAfter(Count passed) const;
    // The smallest position after which `steps` progress steps have been made.
    Count positionOfStep(std::uint64_t steps) const;

private:
    static constexpr int shareBits = 112;
    static constexpr std::uint64_t stepsPerWalk = 10000;

    bool countsOrderings_ = true;
    std::uint64_t stepLimit_ = 1;
    Count end_ = 1;
    std::array<Count, 256> blockSizes_{};
};
