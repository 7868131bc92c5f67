// The plain bitset: every size shifts a copy of the whole set, which is then added to it.
#include "tests/support/PlainSubsetSum.h"

#include <stdexcept>
#include <vector>

std::int64_t plainLargestSubsetSum(std::span<const std::int64_t> sizes, std::int64_t limit)
{
    if (limit < 0)
        throw std::invalid_argument("plain largest subset sum: negative limit");
    // One bit per sum from 0 to the limit, rounded up to whole words: a limit of 130 takes 3
    // words, bits 0 to 191.
    const auto words = static_cast<std::size_t>(limit / 64 + 1);
    std::vector<std::uint64_t> reachable(words, 0);
    std::vector<std::uint64_t> shifted(words, 0);
    // The empty subset makes sum 0 reachable, so the search from the limit downward always stops.
    reachable[0] = 1;
    for (const std::int64_t size : sizes) {
        if (size < 0)
            throw std::invalid_argument("plain largest subset sum: negative size");
        const auto wordShift = static_cast<std::uint64_t>(size) / 64;
        const auto bitShift = static_cast<unsigned>(size % 64);
        for (std::size_t at = 0; at < words; ++at) {
            std::uint64_t word = 0;
            if (at >= wordShift) {
                word = reachable[at - wordShift] << bitShift;
                // Bits carried in from the word below; skipped at a zero bit shift, where shifting
                // by 64 would be undefined.
                if (bitShift != 0 && at > wordShift)
                    word |= reachable[at - wordShift - 1] >> (64 - bitShift);
            }
            shifted[at] = word;
        }
        // Merged only after the whole shift is built, so each size counts at most once in a
        // subset.
        for (std::size_t at = 0; at < words; ++at)
            reachable[at] |= shifted[at];
    }
    for (std::int64_t sum = limit;; --sum)
        if ((reachable[static_cast<std::size_t>(sum / 64)] >> (sum % 64) & 1) != 0)
            return sum;
}
