// Why a pair may be fixed: where item j fits with one other item at most, and k is the largest
// that fits with it, a plan that gives j another item x (or none) can swap x and k (or move k
// to j): j's disc still fits, and k's old disc holds no more than before. So some plan with the
// fewest discs holds {j, k} alone, and the rest is the same question with those two taken out.
// Items are looked at largest first: once one can take two others, so can every smaller one.
#include "fill/packing/DiscReduction.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// The items not yet set apart, each found in near constant time: a taken item points on to the
// next one, and the paths are shortened as they are walked.
class FreeItems {
public:
    explicit FreeItems(std::size_t count) : next_(count + 1) { std::iota(next_.begin(), next_.end(), 0); }

    // The first free item at or after `at`; the count where there is none.
    std::size_t from(std::size_t at)
    {
        std::size_t root = at;
        while (next_[root] != root)
            root = next_[root];
        while (next_[at] != root)
            at = std::exchange(next_[at], root);
        return root;
    }
    void take(std::size_t item) { next_[item] = item + 1; }

private:
    std::vector<std::size_t> next_;
};

} // namespace

ReducedDiscs reduceDiscs(std::span<const std::int64_t> descending, std::int64_t capacity)
{
    ReducedDiscs reduced;
    const std::size_t count = descending.size();
    FreeItems free(count);
    FreeItems freeBackwards(count); // item i at count - 1 - i
    const auto takeItem = [&](std::size_t item) {
        free.take(item);
        freeBackwards.take(count - 1 - item);
    };
    for (std::size_t item = free.from(0); item < count; item = free.from(item)) {
        // The two smallest free items besides this one, which is the largest.
        std::size_t others[2] = {count, count};
        std::size_t found = 0;
        for (std::size_t back = freeBackwards.from(0); back < count && found < 2; back = freeBackwards.from(back + 1))
            if (count - 1 - back != item)
                others[found++] = count - 1 - back;
        const std::int64_t room = capacity - descending[item];
        if (found == 0 || descending[others[0]] > room) {
            reduced.fixed.push_back({static_cast<int>(item)});
            takeItem(item);
            continue;
        }
        if (found == 2 && WideSum(descending[others[0]]) + descending[others[1]] <= room)
            break;
        // The largest free item after this one that fits with it: the sizes fall, so the first.
        const auto fits =
            std::lower_bound(descending.begin() + std::ptrdiff_t(item) + 1, descending.end(), room, std::greater<>());
        const std::size_t partner = free.from(static_cast<std::size_t>(fits - descending.begin()));
        reduced.fixed.push_back({static_cast<int>(item), static_cast<int>(partner)});
        takeItem(item);
        takeItem(partner);
    }
    for (std::size_t item = free.from(0); item < count; item = free.from(item + 1))
        reduced.rest.push_back(static_cast<int>(item));
    return reduced;
}
