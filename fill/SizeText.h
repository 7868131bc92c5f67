// Sizes as the user writes them, with the multiples as coreutils reads them: bytes; a number
// with K, M, G or T, or KiB, MiB, GiB or TiB (binary: 1K = 1024), or KB, MB, GB or TB (decimal:
// 1KB = 1000); or the name of a recordable medium.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct Medium {
    std::string_view name;
    std::int64_t bytes; // user data of the smaller common format, in whole 2048-byte sectors
};

// cd74, cd80, dvd, dvd-dl, bd25, bd50.
std::span<const Medium> media();

// The largest size taken: sums of sizes within it stay far from 64-bit overflow.
constexpr std::int64_t largestSize = std::int64_t(1) << 61;

// Digits, or digits with an optional fraction followed by a multiple (its letter in either
// case, then nothing, "iB" or "B"); the bytes, rounded down. Empty for anything else or
// anything above largestSize.
std::optional<std::int64_t> parseByteCount(std::string_view text);

// A medium's name or a byte count.
std::optional<std::int64_t> parseDiscSize(std::string_view text);
