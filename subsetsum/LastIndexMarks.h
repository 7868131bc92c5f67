// For each place in a row (a sum, or a word of sums), a mark: one more than the last index of
// the sizes from which the sizes make it, 0 when none does. The marks are the leaves of a tree in
// which every node holds the largest of the 64 below it, so that whether the sizes from an index
// on make something in a range takes a few steps however long the range, 64 marks at a time.
#pragma once

#include "subsetsum/KeepGoing.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class LastIndexMarks {
public:
    // What `count` marks take with their tree, and the tree alone.
    static std::size_t bytesFor(std::size_t count) { return paddedLength(count) + treeBytesFor(count); }
    static std::size_t treeBytesFor(std::size_t count);

    // `count` marks, all 0, zeroed a megabyte at a time between questions. False when
    // `keepGoing` said no. May throw std::bad_alloc.
    bool reset(std::size_t count, const KeepGoing &keepGoing);

    std::uint8_t operator[](std::size_t at) const { return marks_[at]; }
    // Raises the mark at `at` to `mark`, if it is lower.
    void raise(std::size_t at, std::uint8_t mark)
    {
        if (marks_[at] < mark)
            marks_[at] = mark;
        for (int level = 0; level < levelCount; ++level) {
            std::uint8_t &maximum = levels_[level][at >> (6 * (level + 1))];
            if (maximum < mark)
                maximum = mark;
        }
    }
    // The largest of the 64 marks from 64 * group on; 0 when all of them are.
    std::uint8_t largestOfSixtyFour(std::size_t group) const { return levels_[0][group]; }
    // The largest of the 4096 marks from 4096 * group on.
    std::uint8_t largestOf4096(std::size_t group) const { return levels_[1][group]; }
    // Whether some of the marks [begin .. end) is at least `need`.
    bool anyAtLeast(std::size_t begin, std::size_t end, std::uint8_t need) const;

private:
    static constexpr int levelCount = 3;
    // Marks are kept padded with zeros to a whole number of groups of 64.
    static std::size_t paddedLength(std::size_t count) { return (count / 64 + 1) * 64; }

    std::vector<std::uint8_t> marks_;
    std::vector<std::uint8_t> levels_[levelCount];
};
