// The marks, the tree of their maxima and the search down its sides.
#include "subsetsum/LastIndexMarks.h"

#include <cstring>

namespace {

// Whether some of group[from .. to) is at least `need`, for a group of 64 marks and
// 0 <= from < to <= 64; sixteen at a time.
bool anyInGroup(const std::uint8_t *group, unsigned from, unsigned to, std::uint8_t need)
{
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Flags = std::int8_t __attribute__((vector_size(16)));
    const Bytes lane = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const auto low = static_cast<std::uint8_t>(from);
    const auto high = static_cast<std::uint8_t>(to);
    Flags found = {};
    for (unsigned part = 0; part < 4; ++part) {
        Bytes chunk;
        std::memcpy(&chunk, group + 16 * part, sizeof chunk);
        const Bytes position = lane + static_cast<std::uint8_t>(16 * part);
        found |= (chunk >= need) & (position >= low) & (position < high);
    }
    std::uint64_t halves[2];
    std::memcpy(halves, &found, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

} // namespace

std::size_t LastIndexMarks::treeBytesFor(std::size_t count)
{
    std::size_t bytes = 0;
    for (int level = 0; level < levelCount; ++level) {
        count = count / 64 + 1;
        bytes += paddedLength(count);
    }
    return bytes;
}

bool LastIndexMarks::reset(std::size_t count, const KeepGoing &keepGoing)
{
    if (!resizeZeroed(marks_, paddedLength(count), keepGoing))
        return false;
    for (int level = 0; level < levelCount; ++level) {
        count = count / 64 + 1;
        levels_[level].assign(paddedLength(count), 0);
    }
    return true;
}

bool LastIndexMarks::anyAtLeast(std::size_t begin, std::size_t end, std::uint8_t need) const
{
    // At each level only the groups at the two ends of the range can be partly outside it;
    // the groups between them are looked at whole one level up.
    const std::uint8_t *marks = marks_.data();
    for (int level = -1; begin < end; ++level) {
        if (level == levelCount - 1) {
            // The top level is padded to whole groups: 64 at a time.
            for (std::size_t group = begin / 64; group <= (end - 1) / 64; ++group) {
                const auto from = group == begin / 64 ? static_cast<unsigned>(begin % 64) : 0U;
                const auto to = group == (end - 1) / 64 ? static_cast<unsigned>((end - 1) % 64 + 1) : 64U;
                if (anyInGroup(marks + 64 * group, from, to, need))
                    return true;
            }
            return false;
        }
        const std::size_t first = begin / 64;
        const std::size_t last = (end - 1) / 64;
        const auto from = static_cast<unsigned>(begin % 64);
        const auto to = static_cast<unsigned>((end - 1) % 64 + 1);
        if (first == last)
            return anyInGroup(marks + 64 * first, from, to, need);
        if (anyInGroup(marks + 64 * first, from, 64, need) || anyInGroup(marks + 64 * last, 0, to, need))
            return true;
        begin = first + 1;
        end = last;
        marks = levels_[level + 1].data();
    }
    return false;
}
