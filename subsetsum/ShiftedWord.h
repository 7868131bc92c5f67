// One word of a bitset of sums shifted up by a size: the step of every bitset subset-sum table.
#pragma once

#include <cstdint>
#include <vector>

// Word `source` of a bitset shifted up by whole words, then by `bitShift` (0 to 63) bits:
// its own bits moved up, with the high bits of the word below carried in.
inline std::uint64_t shiftedWord(const std::vector<std::uint64_t> &bits, std::uint64_t source, unsigned bitShift)
{
    std::uint64_t moved = bits[source] << bitShift;
    if (bitShift != 0 && source > 0)
        moved |= bits[source - 1] >> (64 - bitShift);
    return moved;
}
