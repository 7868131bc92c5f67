// A search for a mark of at least some value in a range of a sequence of marks (bytes), in
// a few steps however long the range: the marks form the leaves of a tree in which every
// node holds the largest of 64 below it, and 64 neighbours are compared at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MarkMaxima {
public:
    // Marks kept for this tree are padded with zeros to a whole number of groups of 64.
    static std::size_t paddedLength(std::size_t count) { return (count / 64 + 1) * 64; }
    static std::size_t bytesFor(std::size_t count);

    // For `count` marks, all 0. May throw std::bad_alloc.
    void reset(std::size_t count);
    void raise(std::size_t at, std::uint8_t mark)
    {
        for (int level = 0; level < levelCount; ++level) {
            std::uint8_t &maximum = levels_[level][at >> (6 * (level + 1))];
            if (maximum < mark)
                maximum = mark;
        }
    }
    // The largest mark of the 64 from 64 * group on; 0 when all of them are.
    std::uint8_t ofSixtyFour(std::size_t group) const { return levels_[0][group]; }

    // Whether some of marks[begin .. end) is at least `need`; `marks` holds the padded
    // sequence the tree was raised with.
    bool anyAtLeast(const std::uint8_t *marks, std::size_t begin, std::size_t end, std::uint8_t need) const;

private:
    static constexpr int levelCount = 3;
    std::vector<std::uint8_t> levels_[levelCount];
};
