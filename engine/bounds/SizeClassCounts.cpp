// Every split of the sorted sizes, every count of large files.
#include "engine/bounds/SizeClassCounts.h"

#include <algorithm>
#include <limits>
#include <vector>

std::int64_t largestFillBySizeClasses(std::span<const std::int64_t> sizes, std::int64_t limit)
{
    using Sum = std::int64_t;
    // Below this limit the totals of up to 256 sizes that fit stay within 64 bits; beyond it
    // only sparse files of exabytes come.
    if (limit > std::numeric_limits<Sum>::max() / 256)
        return limit;
    std::vector<Sum> ascending;
    for (const Sum size : sizes)
        if (size <= limit)
            ascending.push_back(size);
    std::sort(ascending.begin(), ascending.end());
    const auto count = ascending.size();
    std::vector<Sum> upTo(count + 1, 0); // upTo[i]: the total of the i smallest
    for (std::size_t i = 0; i < count; ++i)
        upTo[i + 1] = upTo[i] + ascending[i];
    Sum least = limit;
    // Small sizes are ascending[0 .. split), large ones the rest.
    for (std::size_t split = 1; split < count; ++split) {
        if (ascending[split] == ascending[split - 1])
            continue; // a class boundary lies between two different sizes
        const auto smallEnd = upTo.begin() + static_cast<std::ptrdiff_t>(split) + 1;
        Sum largest = 0;
        for (std::size_t k = 0; split + k <= count; ++k) {
            const Sum largeSmallest = upTo[split + k] - upTo[split]; // the k smallest large sizes
            if (largeSmallest > limit)
                break;
            const Sum largeLargest = upTo[count] - upTo[count - k]; // the k largest
            const Sum room = limit - largeSmallest;
            // The most small files that fit in the room: the smallest ones.
            const auto most =
                static_cast<std::size_t>(std::upper_bound(upTo.begin(), smallEnd, room) - upTo.begin() - 1);
            const Sum small = std::min(room, upTo[split] - upTo[split - most]);
            largest = std::max(largest, std::min(limit, largeLargest + small));
            if (largest == limit)
                break;
        }
        least = std::min(least, largest);
    }
    return least;
}
