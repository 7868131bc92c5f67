// Block maxima of marks.
#include "MarkMaxima.h"

std::size_t MarkMaxima::bytesFor(std::size_t count)
{
    std::size_t bytes = 0;
    for (const unsigned bits : blockBits)
        bytes += (count >> bits) + 1;
    return bytes;
}

void MarkMaxima::reset(std::size_t count)
{
    for (int level = 0; level < levelCount; ++level)
        levels_[level].assign((count >> blockBits[level]) + 1, 0);
}
