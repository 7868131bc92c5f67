// Maxima of a sequence of marks over aligned blocks of 64, 4096 and 262144, so that a search
// for a mark of at least some value passes long stretches without one in a few steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MarkMaxima {
public:
    static std::size_t bytesFor(std::size_t count);

    // Sized for `count` marks, all 0. May throw std::bad_alloc.
    void reset(std::size_t count);
    void raise(std::size_t at, std::uint8_t mark)
    {
        for (int level = 0; level < levelCount; ++level) {
            std::uint8_t &maximum = levels_[level][at >> blockBits[level]];
            if (maximum < mark)
                maximum = mark;
        }
    }

    // The largest mark of the 64 from 64 * block on; 0 when all of them are.
    std::uint8_t ofSixtyFour(std::size_t block) const { return levels_[0][block]; }

    // Whether some mark in [begin, end) is at least `need`; markAt(i) reads mark i.
    template <class MarkAt>
    bool anyAtLeast(std::size_t begin, std::size_t end, std::uint8_t need, const MarkAt &markAt) const
    {
        std::size_t at = begin;
        while (at < end) {
            // A block whose maximum falls short is passed whole, wherever the range begins and
            // ends in it; one that lies within the range and reaches `need` holds an answer.
            bool passed = false;
            for (int level = levelCount - 1; level >= 0; --level) {
                const unsigned bits = blockBits[level];
                const std::size_t blockStart = at >> bits << bits;
                const std::size_t blockEnd = blockStart + (std::size_t(1) << bits);
                if (levels_[level][at >> bits] < need) {
                    at = blockEnd;
                    passed = true;
                    break;
                }
                if (blockStart == at && blockEnd <= end)
                    return true;
            }
            if (passed)
                continue;
            if (markAt(at) >= need)
                return true;
            ++at;
        }
        return false;
    }

private:
    static constexpr int levelCount = 3;
    static constexpr unsigned blockBits[levelCount] = {6, 12, 18};
    std::vector<std::uint8_t> levels_[levelCount];
};
