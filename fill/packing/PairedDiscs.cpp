// Why it is the fewest: if the largest item fits with no other, every plan gives it a disc
// alone. If it fits with the smallest, a plan where the smallest sits with some x (or alone) and
// the largest with some y (or alone) can swap the smallest and y: the largest with the smallest
// fits, and x with y fits too, as x is at most the largest, which fitted with y. So some plan
// with the fewest discs pairs them, and the rest is the same question with two items fewer.
#include "fill/packing/PairedDiscs.h"

std::optional<Packing> pairedDiscs(std::span<const std::int64_t> descending, std::int64_t capacity)
{
    const std::size_t count = descending.size();
    if (count >= 3 && WideSum(descending[count - 1]) + descending[count - 2] + descending[count - 3] <= capacity)
        return std::nullopt;
    Packing packing;
    std::size_t smallest = count; // one past the smallest item left
    for (std::size_t largest = 0; largest < smallest; ++largest) {
        DiscItems disc{static_cast<int>(largest)};
        if (smallest - 1 > largest && descending[largest] <= capacity - descending[smallest - 1])
            disc.push_back(static_cast<int>(--smallest));
        packing.discs.push_back(std::move(disc));
    }
    return packing;
}
