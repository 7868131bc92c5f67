// Byte counts summed over any number of files without overflow: sizes are below 2^63, so even
// 2^64 of them add up to less than 2^128.
#pragma once

#include <cstdint>
#include <string>

__extension__ typedef unsigned __int128 WideBytes;

// `size` rounded up to whole blocks of `block`, exactly.
WideBytes roundedUpWide(std::int64_t size, std::int64_t block);

// The decimal digits of `bytes`.
std::string wideBytesText(WideBytes bytes);
