// Listing the sums of small sets: every set written down with the mark of its first size,
// sorted by radix, and each sum kept once with its largest mark.
#include "engine/bounds/SmallSubsetSums.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

using Entry = MarkedSums::Entry;

// Least significant digit first, a byte at a time, over the bytes that any entry uses;
// `spare` is as long as `entries`.
bool radixSort(std::vector<Entry> &entries, std::vector<Entry> &spare, Entry largest, KeepGoingEvery &asking)
{
    const int bytes = (static_cast<int>(std::bit_width(largest)) + 7) / 8;
    for (int digit = 0; digit < bytes; ++digit) {
        const int shift = 8 * digit;
        std::array<std::size_t, 257> starts{};
        for (const Entry entry : entries) {
            ++starts[((entry >> shift) & 0xff) + 1];
            if (!asking())
                return false;
        }
        for (std::size_t value = 1; value < starts.size(); ++value)
            starts[value] += starts[value - 1];
        for (const Entry entry : entries) {
            spare[starts[(entry >> shift) & 0xff]++] = entry;
            if (!asking())
                return false;
        }
        entries.swap(spare);
    }
    return true;
}

// Writes every set of at most `most` sizes whose sum is within the limit.
bool listSets(std::span<const std::int64_t> sizes, std::int64_t limit, int most, std::vector<Entry> &entries,
              KeepGoingEvery &asking)
{
    const std::size_t count = sizes.size();
    for (std::size_t first = 0; first < count; ++first) {
        const std::int64_t one = sizes[first];
        if (one > limit)
            continue;
        const auto mark = static_cast<unsigned>(first + 1);
        entries.push_back(MarkedSums::entry(one, mark));
        for (std::size_t second = first + 1; most >= 2 && second < count; ++second) {
            const std::int64_t two = one + sizes[second];
            if (two > limit)
                continue;
            entries.push_back(MarkedSums::entry(two, mark));
            for (std::size_t third = second + 1; most >= 3 && third < count; ++third) {
                const std::int64_t three = two + sizes[third];
                if (three <= limit)
                    entries.push_back(MarkedSums::entry(three, mark));
                if (!asking())
                    return false;
            }
            if (!asking())
                return false;
        }
    }
    return true;
}

// Keeps each sum once, with the largest of its marks: the last of its run once sorted.
bool keepLargestMarks(std::vector<Entry> &entries, KeepGoingEvery &asking)
{
    std::size_t kept = 0;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const bool lastOfItsSum =
            at + 1 == entries.size() || MarkedSums::sumOf(entries[at + 1]) != MarkedSums::sumOf(entries[at]);
        if (lastOfItsSum)
            entries[kept++] = entries[at];
        if (!asking())
            return false;
    }
    entries.resize(kept);
    return true;
}

} // namespace

std::uint64_t SmallSubsetSums::setCount(int sizeCount, int most)
{
    const auto n = static_cast<std::uint64_t>(sizeCount);
    std::uint64_t sets = n;
    if (most >= 2)
        sets += n * (n - 1) / 2;
    if (most >= 3 && n >= 2)
        sets += n * (n - 1) * (n - 2) / 6;
    return sets;
}

std::optional<SmallSubsetSums> SmallSubsetSums::build(std::span<const std::int64_t> sizes, std::int64_t limit, int most,
                                                      MemoryBudget &budget, const KeepGoing &keepGoing)
{
    if (most < 1 || most > 3 || sizes.size() > 254)
        throw std::invalid_argument("small subset sums: 1 to 3 sizes a set, at most 254 sizes");
    if (limit < 0 || limit >= MarkedSums::sumBound)
        return std::nullopt;
    const std::size_t sets = setCount(static_cast<int>(sizes.size()), most);
    // The list and the radix sort's second list, then the list with its maxima.
    auto working = MemoryGrant::take(budget, 2 * sets * sizeof(Entry) + LastIndexMarks::treeBytesFor(sets));
    if (!working)
        return std::nullopt;
    KeepGoingEvery asking(keepGoing);
    try {
        std::vector<Entry> entries;
        entries.reserve(sets);
        if (!listSets(sizes, limit, most, entries, asking))
            return std::nullopt;
        {
            std::vector<Entry> spare;
            if (!resizeZeroed(spare, entries.size(), keepGoing) ||
                !radixSort(entries, spare, MarkedSums::entry(limit, 255), asking))
                return std::nullopt;
        }
        if (!keepLargestMarks(entries, asking))
            return std::nullopt;
        const std::size_t kept = entries.size();
        auto sums = MarkedSums::build(std::move(entries), keepGoing);
        if (!sums)
            return std::nullopt;
        working->release();
        auto grant = MemoryGrant::take(budget, sets * sizeof(Entry) + LastIndexMarks::treeBytesFor(kept));
        if (!grant)
            return std::nullopt;
        return SmallSubsetSums(most, std::move(*sums), std::move(*grant));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}
