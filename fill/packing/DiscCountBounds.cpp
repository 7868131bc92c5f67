// Each bound is a pass over the distinct sizes with their counts. Sums are wide: a million
// sizes of up to 2^61 bytes pass 64 bits.
#include "fill/packing/DiscCountBounds.h"

#include "fill/packing/Packing.h"

#include <algorithm>
#include <vector>

namespace {

using Wide = WideSum;

int ceilingOf(Wide sum, Wide per)
{
    return sum <= 0 ? 0 : static_cast<int>((sum + per - 1) / per);
}

// L2: for each threshold a (0 and every size up to half the capacity), the items above C - a
// each need a disc of their own, those above C / 2 too, and the items from a to C / 2 need
// whatever room the second kind leaves and more discs for the rest.
int martelloTothBound(const std::vector<SizeCount> &distinct, std::int64_t capacity)
{
    const auto large = [capacity](std::int64_t size) { return Wide(size) * 2 > capacity; };
    std::size_t largeEnd = 0; // distinct sizes above half the capacity
    std::int64_t largeCount = 0;
    Wide largeSum = 0;
    while (largeEnd < distinct.size() && large(distinct[largeEnd].size)) {
        largeCount += distinct[largeEnd].count;
        largeSum += Wide(distinct[largeEnd].size) * distinct[largeEnd].count;
        ++largeEnd;
    }
    // Sizes above C - a, a prefix of the large ones that shrinks as a falls.
    std::size_t aloneEnd = largeEnd;
    std::int64_t aloneCount = largeCount;
    Wide aloneSum = largeSum;
    Wide smallSum = 0; // the sizes from a to C / 2
    int best = 0;
    const auto bound = [&] {
        const std::int64_t sharing = largeCount - aloneCount;
        const Wide room = Wide(sharing) * capacity - (largeSum - aloneSum);
        return static_cast<int>(largeCount) + ceilingOf(smallSum - room, capacity);
    };
    for (std::size_t at = largeEnd; at <= distinct.size(); ++at) {
        // a = the size at `at`, or 0 past the last one.
        const std::int64_t threshold = at < distinct.size() ? distinct[at].size : 0;
        if (at < distinct.size())
            smallSum += Wide(distinct[at].size) * distinct[at].count;
        while (aloneEnd > 0 && distinct[aloneEnd - 1].size <= capacity - threshold) {
            --aloneEnd;
            aloneCount -= distinct[aloneEnd].count;
            aloneSum -= Wide(distinct[aloneEnd].size) * distinct[aloneEnd].count;
        }
        best = std::max(best, bound());
    }
    return best;
}

// Up to `wanted` sizes of at most half the capacity, spread over their range, and 0.
std::vector<std::int64_t> thresholds(const std::vector<SizeCount> &distinct, std::int64_t capacity, std::int64_t wanted)
{
    std::vector<std::int64_t> small;
    for (const SizeCount &entry : distinct)
        if (Wide(entry.size) * 2 <= capacity)
            small.push_back(entry.size);
    std::vector<std::int64_t> chosen{0};
    const std::size_t count = small.size();
    const auto steps = static_cast<std::size_t>(std::max<std::int64_t>(1, wanted));
    for (std::size_t step = 0; step < std::min(count, steps); ++step)
        chosen.push_back(small[step * count / std::min(count, steps)]);
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

// Fekete and Schepers' u(k) after dropping sizes below e and rounding those above C - e up to a
// whole disc: x stays k x where (k + 1) x is a multiple of C, else it falls to
// floor((k + 1) x / C) C; a disc holds k C.
int schepersBound(const std::vector<SizeCount> &distinct, std::int64_t capacity, std::int64_t k, std::int64_t cut)
{
    Wide sum = 0;
    const Wide whole = Wide(k) * capacity;
    for (const SizeCount &entry : distinct) {
        if (entry.size < cut)
            break;
        Wide weight = whole;
        if (entry.size <= capacity - cut) {
            const Wide scaled = Wide(k + 1) * entry.size;
            weight = scaled % capacity == 0 ? Wide(k) * entry.size : scaled / capacity * capacity;
        }
        sum += weight * entry.count;
    }
    return ceilingOf(sum, whole);
}

// Carlier, Clautiaux and Moukrim's function for a step l: x below C / 2 weighs
// 2 floor(x / l), x above it 2 (floor(C / l) - floor((C - x) / l)), C / 2 itself floor(C / l);
// a disc holds 2 floor(C / l).
int stepBound(const std::vector<SizeCount> &distinct, std::int64_t capacity, std::int64_t step)
{
    const Wide steps = capacity / step;
    Wide sum = 0;
    for (const SizeCount &entry : distinct) {
        const Wide twice = Wide(entry.size) * 2;
        const Wide weight = twice > capacity    ? 2 * (steps - (capacity - entry.size) / step)
                            : twice == capacity ? steps
                                                : 2 * (entry.size / step);
        sum += weight * entry.count;
    }
    return ceilingOf(sum, 2 * steps);
}

} // namespace

std::vector<SizeCount> distinctSizes(std::span<const std::int64_t> descending)
{
    std::vector<SizeCount> distinct;
    for (const std::int64_t size : descending) {
        if (!distinct.empty() && distinct.back().size == size)
            ++distinct.back().count;
        else
            distinct.push_back({size, 1});
    }
    return distinct;
}

int DiscCountBounds::best() const
{
    return std::max({total, martelloToth, dualFeasible});
}

DiscCountBounds discCountBounds(std::span<const std::int64_t> descending, std::int64_t capacity,
                                const PackingTunables &tunables, int wanted)
{
    return discCountBounds(distinctSizes(descending), capacity, tunables, wanted);
}

DiscCountBounds discCountBounds(const std::vector<SizeCount> &distinct, std::int64_t capacity,
                                const PackingTunables &tunables, int wanted)
{
    DiscCountBounds bounds;
    Wide total = 0;
    for (const SizeCount &entry : distinct)
        total += Wide(entry.size) * entry.count;
    bounds.total = ceilingOf(total, capacity);
    bounds.martelloToth = martelloTothBound(distinct, capacity);
    if (bounds.best() >= wanted)
        return bounds;
    const std::vector<std::int64_t> cuts = thresholds(distinct, capacity, tunables.thresholdsTried);
    for (std::int64_t k = 1; k <= tunables.schepersParameters && bounds.best() < wanted; ++k)
        for (const std::int64_t cut : cuts)
            bounds.dualFeasible = std::max(bounds.dualFeasible, schepersBound(distinct, capacity, k, cut));
    for (const std::int64_t step : cuts)
        if (step > 0 && bounds.best() < wanted)
            bounds.dualFeasible = std::max(bounds.dualFeasible, stepBound(distinct, capacity, step));
    return bounds;
}
