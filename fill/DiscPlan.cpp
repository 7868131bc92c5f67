// The units that cost something and fit are the packing's items, largest first; the packing
// room plans them and this file maps its discs back to units, checks every disc and mends those
// that the check finds over.
#include "fill/DiscPlan.h"

#include "fill/DiscPrice.h"
#include "fill/SizeText.h"
#include "fill/packing/DiscCountBounds.h"
#include "fill/packing/FewestDiscs.h"
#include "fill/packing/FitDecreasing.h"
#include "fill/packing/FullestFirst.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

class Planner {
public:
    Planner(const Catalogue &catalogue, std::vector<std::int64_t> unitCosts, const DiscRequest &request,
            const FullestSubsetLimits &limits, const PlanWatch &watch);

    DiscPlan run() &&;

private:
    void fullestFirst();
    void fewestDiscs();
    // Told to stop: the items `left` (their sizes `leftSizes`) first-fit decreasing, or with
    // `every` and a check, first fit in the catalogue's order where that needs no more discs.
    // Discs hold positions in `left`.
    Packing stoppedPacking(std::span<const int> left, std::span<const std::int64_t> leftSizes, bool every) const;
    // The units of these items and their followers, with the empty ones on disc 1, ascending.
    std::vector<int> unitsOf(std::span<const int> items, int number) const;
    // The unit, then the units that go wherever it goes.
    void appendWithFollowers(std::vector<int> &units, int unit) const;
    // The unit, other than this one, that holds the first name of data this unit names, if
    // any: where the two share a disc, the data is stored once.
    std::optional<int> dataLeader(int unit) const;
    void addDisc(std::vector<int> units, std::int64_t upperBound, std::int64_t plainBound);
    void count(Disc &disc) const;
    // The disc's fill and files, without its check.
    void tally(Disc &disc) const;
    // Discs from `from` on that the check finds over give units away, to other discs where they
    // pass the check or, with `mayAdd`, to new discs; the rest is not placed.
    void mend(std::size_t from, bool mayAdd);
    // The discs `over` give units away until each passes its check; the earliest that gave any
    // lowers `firstGiving`.
    void giveAway(std::span<const std::size_t> over, std::size_t &firstGiving, bool mayAdd, bool deferred);
    static constexpr int deferredRounds = 2;
    // Takes what must leave a disc whose size is about `estimate`, over the room: a unit with its
    // followers.
    std::vector<int> takeOver(Disc &disc, std::int64_t estimate) const;
    // The estimate of a disc's size while mending, made when first needed.
    DiscPrice &priceOf(std::size_t disc);
    // Onto the first disc where the group passes the check, else a new disc, else left out.
    // With `deferred`, a disc whose estimate says it fits takes the group unchecked: listed in
    // unchecked_ to be checked once whatever else it takes.
    void place(std::vector<int> group, bool mayAdd, bool deferred);
    SubsetSearchWatch searchWatch(int number) const;
    // What a disc of these units takes. The last units checked are remembered: a fill that
    // passed the check, or a unit taken in, is checked again as its disc is counted.
    std::int64_t discSize(std::span<const int> units, std::int64_t costs) const;
    // The most the check found on a disc beyond its costs, per unit on it.
    std::int64_t excessPerUnit() const;
    // The lower bound on the discs for the units placed.
    int placedBound() const;

    const Catalogue &catalogue_;
    const DiscRequest &request_;
    const DiscSpace &space_;
    const FullestSubsetLimits &limits_;
    const PackingTunables &tunables_;
    const PlanWatch &watch_;
    std::vector<std::int64_t> costs_; // of each unit: kept out of plan_ until the end, as plans are copied
    DiscPlan plan_;
    std::vector<int> empty_; // units that cost nothing wherever they go
    // Units that cost nothing only beside their data's first name, by that name's unit (leader,
    // follower), sorted: elsewhere they would store the data again, so they go with it.
    std::vector<std::pair<int, int>> followers_;
    std::vector<int> itemUnits_;                   // the unit of each item
    std::vector<std::int64_t> itemSizes_;          // largest first
    std::optional<FolderPrices> folders_;          // made when first needed
    std::vector<std::optional<DiscPrice>> prices_; // by disc, while mending
    std::vector<std::size_t> unchecked_;           // discs that took units on their estimate
    mutable std::vector<int> lastChecked_;
    mutable std::int64_t lastCheckedSize_ = -1; // none yet
};

Planner::Planner(const Catalogue &catalogue, std::vector<std::int64_t> unitCosts, const DiscRequest &request,
                 const FullestSubsetLimits &limits, const PlanWatch &watch)
    : catalogue_(catalogue), request_(request), space_(request.space), limits_(limits), tunables_(request.tunables),
      watch_(watch), costs_(std::move(unitCosts))
{
    itemUnits_.reserve(costs_.size());
    for (std::size_t index = 0; index < costs_.size(); ++index) {
        const std::int64_t cost = costs_[index];
        const int unit = static_cast<int>(index);
        if (cost > space_.capacity())
            plan_.tooLarge.push_back(unit);
        else if (cost > 0)
            itemUnits_.push_back(unit);
        else if (const std::optional<int> leader = dataLeader(unit))
            followers_.emplace_back(*leader, unit);
        else
            empty_.push_back(unit);
    }
    std::sort(followers_.begin(), followers_.end());
    for (const int unit : std::vector<int>(plan_.tooLarge))
        for (auto follower = std::lower_bound(followers_.begin(), followers_.end(), std::pair(unit, 0));
             follower != followers_.end() && follower->first == unit; ++follower)
            plan_.tooLarge.push_back(follower->second);
    // Sorted once, largest first; equal costs keep the units' order.
    std::stable_sort(itemUnits_.begin(), itemUnits_.end(),
                     [this](int a, int b) { return costs_[std::size_t(a)] > costs_[std::size_t(b)]; });
    itemSizes_.reserve(itemUnits_.size());
    for (const int unit : itemUnits_)
        itemSizes_.push_back(costs_[std::size_t(unit)]);
}

DiscPlan Planner::run() &&
{
    if (request_.rule == DiscRule::fewestDiscs && request_.discs == 0)
        fewestDiscs();
    else
        fullestFirst();
    // A disc as full as the check lets any be is optimal, whatever the costs' search proved.
    if (space_.check)
        for (Disc &disc : plan_.discs)
            if (space_.room - disc.discSize < space_.sizeStep)
                disc.upperBound = disc.plainBound = disc.fill;
    std::sort(plan_.tooLarge.begin(), plan_.tooLarge.end());
    std::sort(plan_.unplaced.begin(), plan_.unplaced.end());
    plan_.unitCosts = std::move(costs_);
    return std::move(plan_);
}

SubsetSearchWatch Planner::searchWatch(int number) const
{
    return {watch_.keepGoing, [this, number](std::int64_t sum) {
                if (watch_.improved)
                    watch_.improved(number, sum);
            }};
}

std::vector<int> Planner::unitsOf(std::span<const int> items, int number) const
{
    std::vector<int> units = number == 1 ? empty_ : std::vector<int>{};
    for (const int item : items)
        appendWithFollowers(units, itemUnits_[std::size_t(item)]);
    std::sort(units.begin(), units.end());
    return units;
}

void Planner::appendWithFollowers(std::vector<int> &units, int unit) const
{
    units.push_back(unit);
    for (auto follower = std::lower_bound(followers_.begin(), followers_.end(), std::pair(unit, 0));
         follower != followers_.end() && follower->first == unit; ++follower)
        units.push_back(follower->second);
}

std::optional<int> Planner::dataLeader(int unit) const
{
    const Unit &own = catalogue_.units[std::size_t(unit)];
    for (int file = own.firstFile; file < own.firstFile + own.fileCount; ++file) {
        const ScannedFile &name = catalogue_.files[std::size_t(file)];
        const int first = static_cast<int>(name.dataKey) - 1;
        if (name.size == 0 || first < 0 || (first >= own.firstFile && first < own.firstFile + own.fileCount))
            continue;
        // Units cover the files in order.
        const auto leader = std::upper_bound(catalogue_.units.begin(), catalogue_.units.end(), first,
                                             [](int at, const Unit &next) { return at < next.firstFile; });
        return static_cast<int>(leader - catalogue_.units.begin()) - 1;
    }
    return std::nullopt;
}

std::int64_t Planner::discSize(std::span<const int> units, std::int64_t costs) const
{
    if (!space_.check)
        return space_.discSize(units, costs);
    if (lastCheckedSize_ < 0 || !std::equal(units.begin(), units.end(), lastChecked_.begin(), lastChecked_.end())) {
        lastChecked_.assign(units.begin(), units.end());
        lastCheckedSize_ = space_.check(units);
    }
    return lastCheckedSize_;
}

void Planner::count(Disc &disc) const
{
    tally(disc);
    disc.discSize = discSize(disc.units, disc.fill);
}

void Planner::tally(Disc &disc) const
{
    disc.fill = 0;
    disc.fileCount = 0;
    disc.filesSize = 0;
    for (const int unit : disc.units) {
        disc.fill += costs_[std::size_t(unit)];
        const Unit &files = catalogue_.units[std::size_t(unit)];
        disc.fileCount += files.fileCount;
        for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file)
            disc.filesSize += catalogue_.files[std::size_t(file)].size;
    }
}

void Planner::addDisc(std::vector<int> units, std::int64_t upperBound, std::int64_t plainBound)
{
    Disc disc;
    disc.units = std::move(units);
    disc.upperBound = upperBound;
    disc.plainBound = plainBound;
    count(disc);
    plan_.discs.push_back(std::move(disc));
}

Packing Planner::stoppedPacking(std::span<const int> left, std::span<const std::int64_t> leftSizes, bool every) const
{
    if (!every || !space_.check)
        return firstFitDecreasing(leftSizes, space_.capacity());
    // The same items in the catalogue's order: a disc of neighbouring units holds few folders
    // and reads its files in the order they lie in, which makes its check and its lines several
    // times cheaper than a disc of units drawn from all over the catalogue. Kept where no packing
    // needs fewer discs (the sizes' total says so) or first-fit decreasing needs no fewer.
    std::vector<int> atOfUnit(catalogue_.units.size(), -1);
    for (std::size_t at = 0; at < left.size(); ++at)
        atOfUnit[std::size_t(itemUnits_[std::size_t(left[at])])] = static_cast<int>(at);
    std::vector<int> inOrder;
    std::vector<std::int64_t> inOrderSizes;
    for (const int at : atOfUnit) {
        if (at >= 0) {
            inOrder.push_back(at);
            inOrderSizes.push_back(leftSizes[std::size_t(at)]);
        }
    }
    Packing ordered = firstFit(inOrderSizes, space_.capacity());
    WideSum total = 0;
    for (const std::int64_t size : leftSizes)
        total += size;
    const WideSum fewest = (total + space_.capacity() - 1) / space_.capacity();
    if (ordered.discCount() > fewest) {
        Packing decreasing = firstFitDecreasing(leftSizes, space_.capacity());
        if (decreasing.discCount() < ordered.discCount())
            return decreasing;
    }
    for (DiscItems &disc : ordered.discs)
        for (int &item : disc)
            item = inOrder[std::size_t(item)];
    return ordered;
}

// Each disc the fullest fill of the items left; where the check finds it over, filled again with
// the costs' room lowered by the overshoot. The first search's bounds stay: a fill that passes
// the check costs no more than the first capacity. Where the fills shrink to nothing, items that
// fail the check alone are left out, and the largest that passes goes alone. Once told to stop,
// the items left after the first disc go first-fit decreasing.
void Planner::fullestFirst()
{
    FullestFirst fullest(itemSizes_, tunables_);
    const bool every = request_.discs == 0;
    for (int number = 1; every || number <= request_.discs; ++number) {
        if (number > 1 && fullest.done())
            break;
        // Told to stop, the first disc is still filled and checked: it shows what the check
        // finds beyond the costs.
        if (number > 1 && !watch_.keepGoing() && !fullest.done()) {
            const std::vector<int> left = fullest.left();
            // Each unit counts what the check found beyond the costs per unit so far, so that
            // few discs need mending, which takes a check for every unit it moves.
            const std::int64_t excess = excessPerUnit();
            std::vector<std::int64_t> leftSizes;
            for (const int item : left)
                leftSizes.push_back(std::min(space_.capacity(), itemSizes_[std::size_t(item)] + excess));
            const std::size_t from = plan_.discs.size();
            const Packing packing = stoppedPacking(left, leftSizes, every);
            for (const DiscItems &disc : packing.discs) {
                if (!every && static_cast<int>(plan_.discs.size()) >= request_.discs)
                    break;
                std::vector<int> items;
                for (const int at : disc)
                    items.push_back(left[std::size_t(at)]);
                addDisc(unitsOf(items, static_cast<int>(plan_.discs.size()) + 1), space_.capacity(), space_.capacity());
                fullest.take(items);
            }
            mend(from, every);
            break;
        }
        const SubsetSearchWatch watch = searchWatch(number);
        const FullestSubset first = fullest.fill(space_.capacity(), limits_, watch);
        FullestSubset fill = first;
        std::vector<int> units = unitsOf(fill.members, number);
        for (std::int64_t overshoot = discSize(units, fill.sum) - space_.room; overshoot > 0 && !fill.members.empty();
             overshoot = discSize(units, fill.sum) - space_.room) {
            fill = fullest.fill(std::max<std::int64_t>(0, fill.sum - overshoot), limits_, watch);
            units = unitsOf(fill.members, number);
        }
        if (fill.members.empty() && !fullest.done() && space_.check) {
            std::vector<int> failing;
            for (const int item : fullest.left()) {
                const std::vector<int> alone = unitsOf(std::span(&item, 1), number);
                if (discSize(alone, itemSizes_[std::size_t(item)]) > space_.room)
                    failing.push_back(item);
                else if (fill.members.empty())
                    fill.members = {item};
            }
            for (const int item : failing)
                appendWithFollowers(plan_.tooLarge, itemUnits_[std::size_t(item)]);
            fullest.take(failing);
            units = unitsOf(fill.members, number);
        }
        fullest.take(fill.members);
        addDisc(std::move(units), first.upperBound, first.plainBound);
    }
    for (const int item : fullest.left())
        appendWithFollowers(plan_.unplaced, itemUnits_[std::size_t(item)]);
    // Disc 1 takes every unit that costs nothing, and their records alone can be over.
    mend(0, every);
    if (every)
        plan_.lowerBound = placedBound();
}

// With a check, proofs on the costs would not hold for the discs as checked: the fills are
// looked for briefly. Where discs come out over, the plan is made again with the costs' room
// lowered by the largest excess the check found, and of the two mended plans the one with fewer
// discs is kept. The lower bound is the one on the whole room: it holds for both. Mending
// leaves room on the discs it touches, so disc after disc, each filled fullest as it passes the
// check, is made first and kept unless the search needs fewer discs.
void Planner::fewestDiscs()
{
    const FullestFirst::Proof proof = space_.check ? FullestFirst::Proof::poolOnly : FullestFirst::Proof::overEveryItem;
    const DiscPlan start = plan_;
    std::optional<DiscPlan> sequential;
    if (space_.check) {
        fullestFirst();
        if (watch_.discCount)
            watch_.discCount(static_cast<int>(plan_.discs.size()), plan_.lowerBound);
        if (plan_.minimal())
            return;
        sequential = std::move(plan_);
    }
    std::int64_t excess = 0;
    int lowerBound = 0;
    std::optional<DiscPlan> kept;
    for (const bool lowered : {false, true}) {
        // Told to stop, the plan at hand is mended and kept; one with the fewest discs possible
        // is not made again.
        if (lowered && (excess == 0 || !watch_.keepGoing() || (kept && kept->minimal())))
            break;
        plan_ = start;
        const std::int64_t capacity = space_.capacity() - (lowered ? excess : 0);
        const FewestDiscs fewest =
            ::fewestDiscs(itemSizes_, capacity, tunables_, limits_,
                          {watch_.keepGoing, lowered ? std::function<void(int, int)>{} : watch_.discCount}, proof);
        // Told to stop, a plan that needs no fewer discs than disc after disc is not checked:
        // mending never takes a disc away, so that plan would be kept anyway.
        if (sequential && !watch_.keepGoing() && fewest.discs.size() >= sequential->discs.size()) {
            // With every unit placed, a bound on the costs of all holds for its discs too.
            if (!lowered && sequential->tooLarge.empty())
                sequential->lowerBound = std::max(sequential->lowerBound, fewest.lowerBound);
            break;
        }
        for (const OrderedDisc &disc : fewest.discs) {
            // Bounds found in a lowered room say nothing of the whole room.
            addDisc(unitsOf(disc.items, static_cast<int>(plan_.discs.size()) + 1),
                    lowered ? space_.capacity() : disc.upperBound, lowered ? space_.capacity() : disc.plainBound);
        }
        if (!lowered) {
            lowerBound = fewest.lowerBound;
            for (const Disc &disc : plan_.discs)
                excess = std::max(excess, disc.discSize - space_.overhead - disc.fill);
            // Every item still fits the lowered room.
            if (!itemSizes_.empty())
                excess = std::min(excess, space_.capacity() - itemSizes_.front());
        }
        if (plan_.discs.empty())
            addDisc(empty_, 0, 0);
        plan_.lowerBound = std::max(1, lowerBound);
        const std::size_t tooLarge = plan_.tooLarge.size();
        mend(0, true);
        if (plan_.tooLarge.size() > tooLarge)
            plan_.lowerBound = placedBound(); // units that fail the check alone were counted
        if (!kept || plan_.discs.size() < kept->discs.size())
            kept = std::move(plan_);
    }
    if (!kept) {
        plan_ = std::move(*sequential);
        return;
    }
    plan_ = std::move(*kept);
    if (sequential && sequential->discs.size() <= plan_.discs.size()) {
        // Both placed every unit that passes the check alone: the stronger bound holds for both.
        std::sort(sequential->tooLarge.begin(), sequential->tooLarge.end());
        std::sort(plan_.tooLarge.begin(), plan_.tooLarge.end());
        if (sequential->tooLarge == plan_.tooLarge)
            sequential->lowerBound = std::max(sequential->lowerBound, plan_.lowerBound);
        plan_ = std::move(*sequential);
    }
}

std::int64_t Planner::excessPerUnit() const
{
    std::int64_t excess = 0;
    for (const Disc &disc : plan_.discs) {
        const auto units = static_cast<std::int64_t>(disc.units.size());
        if (units > 0)
            excess = std::max(excess, (disc.discSize - space_.overhead - disc.fill + units - 1) / units);
    }
    return excess;
}

int Planner::placedBound() const
{
    std::vector<std::int64_t> placed;
    for (const Disc &disc : plan_.discs)
        for (const int unit : disc.units)
            if (costs_[std::size_t(unit)] > 0)
                placed.push_back(costs_[std::size_t(unit)]);
    std::sort(placed.begin(), placed.end(), std::greater<>());
    return std::max(1,
                    discCountBounds(placed, space_.capacity(), tunables_, static_cast<int>(plan_.discs.size())).best());
}

DiscPrice &Planner::priceOf(std::size_t at)
{
    if (prices_.size() <= at)
        prices_.resize(plan_.discs.size());
    std::optional<DiscPrice> &price = prices_[at];
    if (!price) {
        if (!folders_)
            folders_ = space_.priceFolders ? space_.priceFolders() : FolderPrices{};
        price.emplace(space_.overhead, *folders_, costs_);
        for (const int unit : plan_.discs[at].units)
            price->add(unit);
        price->checked(plan_.discs[at].discSize);
    }
    return *price;
}

void Planner::mend(std::size_t from, bool mayAdd)
{
    if (!space_.check)
        return;
    prices_.clear();
    std::size_t firstGiving = plan_.discs.size();
    std::vector<std::size_t> over;
    for (std::size_t at = from; at < plan_.discs.size(); ++at)
        if (plan_.discs[at].discSize > space_.room)
            over.push_back(at);
    // With folders priced, units move on the discs' estimates, and each disc that took some is
    // checked once after a round; the last round checks every move, which leaves no disc over.
    // Without, an estimate is the costs alone: too rough to move units on.
    for (int round = 0; !over.empty(); ++round) {
        const bool deferred = space_.priceFolders && round < deferredRounds;
        giveAway(over, firstGiving, mayAdd, deferred);
        std::sort(unchecked_.begin(), unchecked_.end());
        unchecked_.erase(std::unique(unchecked_.begin(), unchecked_.end()), unchecked_.end());
        over.clear();
        for (const std::size_t at : unchecked_) {
            Disc &disc = plan_.discs[at];
            disc.discSize = discSize(disc.units, disc.fill);
            priceOf(at).checked(disc.discSize);
            if (disc.discSize > space_.room)
                over.push_back(at);
        }
        unchecked_.clear();
    }
    // A disc that took units from an earlier one no longer bounds what comes after it.
    for (std::size_t at = firstGiving + 1; at < plan_.discs.size(); ++at)
        plan_.discs[at].upperBound = plan_.discs[at].plainBound = space_.capacity();
}

void Planner::giveAway(std::span<const std::size_t> over, std::size_t &firstGiving, bool mayAdd, bool deferred)
{
    std::vector<std::vector<int>> moving; // a unit with its followers, or a run of units that cost nothing
    for (const std::size_t at : over) {
        Disc &disc = plan_.discs[at];
        DiscPrice &price = priceOf(at);
        while (disc.discSize > space_.room && !disc.units.empty()) {
            // Units leave until the estimate fits, or falls no more (names that cost nothing);
            // then one check.
            for (std::int64_t before = price.estimate(); before > space_.room && !disc.units.empty();) {
                std::vector<int> group = takeOver(disc, before);
                for (const int unit : group)
                    price.remove(unit);
                moving.push_back(std::move(group));
                const std::int64_t after = price.estimate();
                if (after >= before)
                    break;
                before = after;
            }
            count(disc);
            price.checked(disc.discSize);
            firstGiving = std::min(firstGiving, at);
        }
    }
    std::stable_sort(moving.begin(), moving.end(), [this](const std::vector<int> &a, const std::vector<int> &b) {
        return costs_[std::size_t(a.front())] > costs_[std::size_t(b.front())];
    });
    for (std::vector<int> &group : moving)
        place(std::move(group), mayAdd, deferred);
}

std::vector<int> Planner::takeOver(Disc &disc, std::int64_t estimate) const
{
    // The smallest unit that covers the overshoot, else the largest.
    const std::int64_t overshoot = estimate - space_.room;
    auto chosen = disc.units.end();
    std::int64_t chosenCost = 0;
    bool covers = false;
    for (auto unit = disc.units.begin(); unit != disc.units.end(); ++unit) {
        const std::int64_t cost = costs_[std::size_t(*unit)];
        const bool better = cost >= overshoot ? !covers || cost < chosenCost : !covers && cost > chosenCost;
        if (cost > 0 && better) {
            chosen = unit;
            chosenCost = cost;
            covers = cost >= overshoot;
        }
    }
    std::vector<int> group;
    if (chosen != disc.units.end()) {
        appendWithFollowers(group, *chosen);
        for (const int unit : group)
            disc.units.erase(std::find(disc.units.begin(), disc.units.end(), unit));
        return group;
    }
    // Only units that cost nothing are left, and their records alone are over: the last of them
    // go, as many as their share of the overshoot, so that thousands of names take a few checks.
    const std::size_t units = disc.units.size();
    const auto records = static_cast<double>(std::max<std::int64_t>(1, estimate - space_.overhead));
    const auto share = static_cast<std::size_t>(static_cast<double>(overshoot) / records * static_cast<double>(units));
    const std::size_t taken = std::clamp<std::size_t>(share + 1, 1, units);
    group.assign(disc.units.end() - static_cast<std::ptrdiff_t>(taken), disc.units.end());
    disc.units.resize(units - taken);
    return group;
}

void Planner::place(std::vector<int> group, bool mayAdd, bool deferred)
{
    std::int64_t cost = 0;
    for (const int unit : group)
        cost += costs_[std::size_t(unit)];
    // Told to stop, a unit tries the last disc only instead of every gap: one check instead of
    // one a disc, so that a stop is answered at once however many discs there are.
    const std::size_t firstTried = watch_.keepGoing() || plan_.discs.empty() ? 0 : plan_.discs.size() - 1;
    std::int64_t leastGrowth = 0;
    if (!space_.leastGrowth.empty())
        for (const int unit : group)
            leastGrowth += space_.leastGrowth[std::size_t(unit)];
    for (std::size_t at = firstTried; at < plan_.discs.size(); ++at) {
        Disc &disc = plan_.discs[at];
        // Where the check would fail anyway, it is not made: thousands of discs, each tried.
        if (space_.capacity() - disc.fill < cost || space_.room - disc.discSize < leastGrowth)
            continue;
        DiscPrice &price = priceOf(at);
        if (price.estimate() + price.growth(group) > space_.room)
            continue;
        std::vector<int> units = disc.units;
        for (const int unit : group)
            units.insert(std::upper_bound(units.begin(), units.end(), unit), unit);
        if (deferred) {
            disc.units = std::move(units);
            for (const int unit : group)
                price.add(unit);
            tally(disc);
            disc.discSize = price.estimate();
            unchecked_.push_back(at);
            return;
        }
        if (discSize(units, disc.fill + cost) <= space_.room) {
            disc.units = std::move(units);
            for (const int unit : group)
                price.add(unit);
            count(disc);
            price.checked(disc.discSize);
            return;
        }
    }
    std::sort(group.begin(), group.end());
    if (!mayAdd) {
        plan_.unplaced.insert(plan_.unplaced.end(), group.begin(), group.end());
    } else if (discSize(group, cost) <= space_.room) {
        addDisc(std::move(group), space_.capacity(), space_.capacity());
    } else if (cost == 0 && group.size() > 1) {
        // Names that cost nothing, too many for one disc: half and half.
        std::vector<int> second(group.begin() + static_cast<std::ptrdiff_t>(group.size() / 2), group.end());
        group.resize(group.size() / 2);
        place(std::move(group), mayAdd, deferred);
        place(std::move(second), mayAdd, deferred);
    } else {
        plan_.tooLarge.insert(plan_.tooLarge.end(), group.begin(), group.end());
    }
}

} // namespace

DiscPlan planDiscs(const Catalogue &catalogue, std::vector<std::int64_t> unitCosts, const DiscRequest &request,
                   const FullestSubsetLimits &limits, const PlanWatch &watch)
{
    return Planner(catalogue, std::move(unitCosts), request, limits, watch).run();
}
