// Each disc is one fullest-subset search over the units still unplaced.
#include "fill/DiscPlan.h"

#include "fill/SizeText.h"

#include <algorithm>

std::int64_t roundedUp(std::int64_t size, std::int64_t block)
{
    const std::int64_t blocks = size / block + (size % block != 0 ? 1 : 0);
    return blocks > largestSize / block ? largestSize + 1 : blocks * block;
}

DiscPlan planDiscs(const Catalogue &catalogue, const DiscRequest &request, const FullestSubsetLimits &limits,
                   const PlanWatch &watch)
{
    DiscPlan plan;
    std::vector<int> remaining;
    std::vector<int> empty;
    for (std::size_t index = 0; index < catalogue.units.size(); ++index) {
        const Unit &unit = catalogue.units[index];
        std::int64_t size = 0;
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file)
            size = std::min(largestSize + 1, size + roundedUp(catalogue.files[std::size_t(file)].size, request.block));
        plan.unitSizes.push_back(size);
        const int at = static_cast<int>(index);
        (size > request.capacity ? plan.tooLarge : size == 0 ? empty : remaining).push_back(at);
    }

    // Smallest first, once: every disc's search takes them in that order, and the units left
    // keep it.
    std::stable_sort(remaining.begin(), remaining.end(),
                     [&plan](int a, int b) { return plan.unitSizes[std::size_t(a)] < plan.unitSizes[std::size_t(b)]; });

    for (int number = 1; request.discs == 0 || number <= request.discs; ++number) {
        if (number > 1 && remaining.empty())
            break;
        std::vector<std::int64_t> sizes;
        for (const int unit : remaining)
            sizes.push_back(plan.unitSizes[std::size_t(unit)]);
        const FullestSubset fill =
            fullestSubset(sizes, request.capacity, limits, {watch.keepGoing, [&](std::int64_t sum) {
                                                                if (watch.improved)
                                                                    watch.improved(number, sum);
                                                            }});
        Disc disc{number == 1 ? empty : std::vector<int>{}, fill.sum, fill.upperBound, fill.plainBound, 0};
        std::vector<char> placed(remaining.size(), 0);
        for (const int member : fill.members) {
            disc.units.push_back(remaining[std::size_t(member)]);
            placed[std::size_t(member)] = 1;
        }
        std::sort(disc.units.begin(), disc.units.end());
        for (const int unit : disc.units)
            disc.fileCount += catalogue.units[std::size_t(unit)].fileCount;
        std::vector<int> left;
        for (std::size_t at = 0; at < remaining.size(); ++at)
            if (!placed[at])
                left.push_back(remaining[at]);
        remaining = std::move(left);
        plan.discs.push_back(std::move(disc));
    }
    std::sort(remaining.begin(), remaining.end());
    plan.unplaced = std::move(remaining);
    return plan;
}
