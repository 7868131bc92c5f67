// Sums and their text in 128 bits.
#include "fill/WideBytes.h"

#include <algorithm>

WideBytes roundedUpWide(std::int64_t size, std::int64_t block)
{
    const auto wideBlock = static_cast<WideBytes>(block);
    return (static_cast<WideBytes>(size) + wideBlock - 1) / wideBlock * wideBlock;
}

std::string wideBytesText(WideBytes bytes)
{
    std::string digits;
    do {
        digits += static_cast<char>('0' + static_cast<int>(bytes % 10));
        bytes /= 10;
    } while (bytes != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}
