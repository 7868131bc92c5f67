// Each disc is one fullest-subset search over the units still unplaced, repeated with less room
// while the disc's check finds it over.
#include "fill/DiscPlan.h"

#include "fill/SizeText.h"

#include <algorithm>

std::int64_t roundedUp(std::int64_t size, std::int64_t block)
{
    const std::int64_t blocks = size / block + (size % block != 0 ? 1 : 0);
    return blocks > largestSize / block ? largestSize + 1 : blocks * block;
}

std::vector<std::int64_t> blockRoundedCosts(const Catalogue &catalogue, std::int64_t block)
{
    std::vector<std::int64_t> costs;
    costs.reserve(catalogue.units.size());
    for (const Unit &unit : catalogue.units) {
        std::int64_t cost = 0;
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file)
            cost = std::min(largestSize + 1, cost + roundedUp(catalogue.files[std::size_t(file)].size, block));
        costs.push_back(cost);
    }
    return costs;
}

namespace {

// A disc's units: `onTop` and the members of a fill of `remaining`, ascending.
std::vector<int> unitsOf(const std::vector<int> &onTop, const std::vector<int> &members,
                         const std::vector<int> &remaining)
{
    std::vector<int> units = onTop;
    for (const int member : members)
        units.push_back(remaining[std::size_t(member)]);
    std::sort(units.begin(), units.end());
    return units;
}

struct CheckedFill {
    FullestSubset fill;     // members index `remaining`
    std::vector<int> units; // ascending, with `onTop`
    std::int64_t discSize = 0;
};

// The fullest fill of `remaining` whose disc passes the check: each fill that comes out over
// the room is searched again with the costs' room lowered by the overshoot. The first search's
// bounds stay: a fill that passes the check costs no more than the first capacity. Where the
// fills shrink to nothing, units that fail the check alone go to `tooLarge`, and the largest
// that passes goes alone.
CheckedFill checkedFill(const std::vector<int> &remaining, const std::vector<std::int64_t> &costs,
                        const std::vector<int> &onTop, const DiscSpace &space, const FullestSubsetLimits &limits,
                        const SubsetSearchWatch &watch, std::vector<int> &tooLarge)
{
    std::vector<std::int64_t> sizes;
    sizes.reserve(remaining.size());
    for (const int unit : remaining)
        sizes.push_back(costs[std::size_t(unit)]);
    CheckedFill checked{fullestSubset(sizes, space.capacity(), limits, watch), {}, 0};
    const FullestSubset first = checked.fill;
    for (;;) {
        checked.units = unitsOf(onTop, checked.fill.members, remaining);
        checked.discSize = space.discSize(checked.units, checked.fill.sum);
        const std::int64_t overshoot = checked.discSize - space.room;
        if (overshoot <= 0 || checked.fill.members.empty())
            break;
        checked.fill = fullestSubset(sizes, std::max<std::int64_t>(0, checked.fill.sum - overshoot), limits, watch);
    }
    if (checked.fill.members.empty() && !remaining.empty()) {
        for (std::size_t at = remaining.size(); at-- > 0;) {
            const std::vector<int> alone = unitsOf(onTop, {static_cast<int>(at)}, remaining);
            const std::int64_t size = space.discSize(alone, sizes[at]);
            if (size > space.room) {
                tooLarge.push_back(remaining[at]);
            } else if (checked.fill.members.empty()) {
                checked.fill.members = {static_cast<int>(at)};
                checked.fill.sum = sizes[at];
                checked.units = alone;
                checked.discSize = size;
            }
        }
    }
    checked.fill.upperBound = first.upperBound;
    checked.fill.plainBound = first.plainBound;
    return checked;
}

} // namespace

DiscPlan planDiscs(const Catalogue &catalogue, std::vector<std::int64_t> unitCosts, const DiscRequest &request,
                   const FullestSubsetLimits &limits, const PlanWatch &watch)
{
    DiscPlan plan;
    plan.unitCosts = std::move(unitCosts);
    const DiscSpace &space = request.space;
    std::vector<int> remaining;
    std::vector<int> empty;
    for (std::size_t index = 0; index < plan.unitCosts.size(); ++index) {
        const std::int64_t cost = plan.unitCosts[index];
        const int at = static_cast<int>(index);
        (cost > space.capacity() ? plan.tooLarge : cost == 0 ? empty : remaining).push_back(at);
    }

    // Smallest first, once: every disc's search takes them in that order, and the units left
    // keep it.
    std::stable_sort(remaining.begin(), remaining.end(),
                     [&plan](int a, int b) { return plan.unitCosts[std::size_t(a)] < plan.unitCosts[std::size_t(b)]; });

    std::vector<char> gone(plan.unitCosts.size(), 0);
    for (int number = 1; request.discs == 0 || number <= request.discs; ++number) {
        if (number > 1 && remaining.empty())
            break;
        const SubsetSearchWatch searchWatch{watch.keepGoing, [&](std::int64_t sum) {
                                                if (watch.improved)
                                                    watch.improved(number, sum);
                                            }};
        const std::size_t tooLargeBefore = plan.tooLarge.size();
        CheckedFill checked = checkedFill(remaining, plan.unitCosts, number == 1 ? empty : std::vector<int>{}, space,
                                          limits, searchWatch, plan.tooLarge);
        Disc disc{std::move(checked.units), checked.fill.sum, checked.fill.upperBound, checked.fill.plainBound, 0, 0,
                  checked.discSize};
        for (const int unit : disc.units) {
            const Unit &files = catalogue.units[std::size_t(unit)];
            disc.fileCount += files.fileCount;
            for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file)
                disc.filesSize += catalogue.files[std::size_t(file)].size;
        }
        // What is left keeps its order.
        for (const int unit : disc.units)
            gone[std::size_t(unit)] = 1;
        for (std::size_t at = tooLargeBefore; at < plan.tooLarge.size(); ++at)
            gone[std::size_t(plan.tooLarge[at])] = 1;
        std::erase_if(remaining, [&gone](int unit) { return gone[std::size_t(unit)] != 0; });
        plan.discs.push_back(std::move(disc));
    }
    std::sort(plan.tooLarge.begin(), plan.tooLarge.end());
    std::sort(remaining.begin(), remaining.end());
    plan.unplaced = std::move(remaining);
    return plan;
}
