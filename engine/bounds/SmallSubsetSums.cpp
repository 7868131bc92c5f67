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

enum class Listing { done, tooMany, stopped };

// Adds the sets that begin with a set of `sum` and go on with sizes from ascending[from ..],
// while they stay within `cap`; each run of equal sizes gives each count of them once.
Listing extend(std::span<const std::int64_t> ascending, std::size_t from, std::int64_t sum, std::int64_t cap,
               unsigned mark, std::size_t largestCount, std::vector<Entry> &entries, KeepGoingEvery &asking)
{
    for (std::size_t next = from; next < ascending.size();) {
        if (ascending[next] > cap - sum)
            break;
        if (entries.size() == largestCount)
            return Listing::tooMany;
        entries.push_back(MarkedSums::entry(sum + ascending[next], mark));
        if (!asking())
            return Listing::stopped;
        const Listing deeper =
            extend(ascending, next + 1, sum + ascending[next], cap, mark, largestCount, entries, asking);
        if (deeper != Listing::done)
            return deeper;
        next = static_cast<std::size_t>(
            std::upper_bound(ascending.begin() + std::ptrdiff_t(next), ascending.end(), ascending[next]) -
            ascending.begin());
    }
    return Listing::done;
}

// The sum of the `count` smallest of `size` and the `ascending` sizes, or `limit` + 1 when that is
// more; there must be at least count - 1 of them.
std::int64_t smallestTotal(std::int64_t size, std::span<const std::int64_t> ascending, std::size_t count,
                           std::int64_t limit)
{
    const auto totalOf = [limit](std::int64_t first, std::span<const std::int64_t> others) {
        std::int64_t total = first;
        for (const std::int64_t other : others) {
            if (total > limit || other > limit - total)
                return limit + 1;
            total += other;
        }
        return std::min(total, limit + 1);
    };
    const std::int64_t withSize = totalOf(std::min(size, limit + 1), ascending.first(count - 1));
    if (ascending.size() < count)
        return withSize;
    return std::min(withSize, totalOf(0, ascending.first(count)));
}

// Writes every set whose sum stays within the limit and below what the `most + 1` smallest sizes
// from its first index on add up to: such a set holds at most `most` sizes, and every set that
// fills a block admitting at most `most` more files from that index or one before it is among
// them. From the last index back, the sizes after it kept in ascending order.
Listing listSets(std::span<const std::int64_t> sizes, std::int64_t limit, int most, std::size_t largestCount,
                 std::vector<Entry> &entries, KeepGoingEvery &asking)
{
    const auto fitting = static_cast<std::size_t>(most) + 1;
    std::vector<std::int64_t> after;
    for (std::size_t first = sizes.size(); first-- > 0;) {
        if (first + 1 < sizes.size())
            after.insert(std::upper_bound(after.begin(), after.end(), sizes[first + 1]), sizes[first + 1]);
        const std::int64_t size = sizes[first];
        const std::int64_t cap = after.size() + 1 < fitting ? limit : smallestTotal(size, after, fitting, limit) - 1;
        if (size > cap)
            continue;
        if (entries.size() == largestCount)
            return Listing::tooMany;
        const auto mark = static_cast<unsigned>(first + 1);
        entries.push_back(MarkedSums::entry(size, mark));
        const Listing listed = extend(after, 0, size, cap, mark, largestCount, entries, asking);
        if (listed != Listing::done)
            return listed;
    }
    return Listing::done;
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

std::optional<SmallSubsetSums> SmallSubsetSums::build(std::span<const std::int64_t> sizes, std::int64_t limit, int most,
                                                      std::size_t largestCount, MemoryBudget &budget,
                                                      const KeepGoing &keepGoing)
{
    if (most < 1 || sizes.size() > 254)
        throw std::invalid_argument("small subset sums: sets of at least one size, at most 254 sizes");
    if (limit < 0 || limit >= MarkedSums::sumBound)
        return std::nullopt;
    // While listing, no more sets than the list, the radix sort's second list and the marks
    // could take.
    largestCount = std::min(largestCount, budget.left() / (3 * sizeof(Entry)));
    KeepGoingEvery asking(keepGoing);
    try {
        std::vector<Entry> entries;
        if (listSets(sizes, limit, most, largestCount, entries, asking) != Listing::done)
            return std::nullopt;
        const std::size_t sets = entries.size();
        // The list and the radix sort's second list, then the list with its maxima.
        auto working = MemoryGrant::take(budget, 2 * sets * sizeof(Entry) + LastIndexMarks::treeBytesFor(sets));
        if (!working)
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
        auto grant = MemoryGrant::take(budget, MarkedSums::bytesFor(kept));
        if (!grant)
            return std::nullopt;
        return SmallSubsetSums(most, sets, std::move(*sums), std::move(*grant));
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}
