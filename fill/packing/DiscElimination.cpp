// A refill is accepted when it fills its disc more, which takes as much from the waiting items,
// or as much with a larger waiting item taken in for a smaller one: the waiting items then fit
// the room left more easily.
#include "fill/packing/DiscElimination.h"

#include "fill/packing/QuickFill.h"
#include "subsetsum/FullestSubset.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace {

constexpr std::int64_t refillNodes = 4096;
constexpr std::int64_t tabuSteps = 8;    // an item put on a disc by eject() stays for so many
constexpr std::size_t ejectDiscs = 256;  // discs looked at by one eject(), at most
constexpr std::int64_t ejectNodes = 256; // of the search for what a disc keeps

class Elimination {
public:
    Elimination(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &start,
                const PackingTunables &tunables)
        : sizes_(sizes), capacity_(capacity), discs_(start.discs), tunables_(tunables),
          random_(static_cast<std::uint64_t>(tunables.seed))
    {
        for (const DiscItems &disc : discs_)
            loads_.push_back(loadOf(disc, sizes_));
        placedAt_.assign(sizes.size(), -tabuSteps);
    }

    bool waiting() const { return !waiting_.empty(); }
    // Takes the emptiest disc apart.
    void takeApartEmptiest();
    // Puts waiting items where they fit as they are, largest first, each where it leaves least room.
    void placeWaiting();
    // These discs refilled from their items and some waiting ones; true when the waiting items
    // lost bytes. `always` takes the refill even where it is worse.
    bool refill(std::span<const std::size_t> discs, bool always);
    // The largest waiting item goes where it pushes out least; false when nowhere pushes out
    // less than it or smaller items. Counts the discs looked at in `visits`.
    bool eject(std::int64_t step, std::int64_t &visits);
    std::size_t discCount() const { return discs_.size(); }
    Packing packing() const { return {discs_}; }
    std::int64_t waitingTotal() const { return waitingTotal_; }

private:
    // The waiting items offered to a refill: all when few, else the largest half and others at random.
    std::vector<int> offered();
    // A fill of these items as full as a short search finds.
    FullestSubset fullestOf(const std::vector<int> &items);

    std::span<const std::int64_t> sizes_;
    std::int64_t capacity_;
    std::vector<DiscItems> discs_;
    std::vector<std::int64_t> loads_;
    std::vector<int> waiting_;
    std::int64_t waitingTotal_ = 0;
    const PackingTunables &tunables_;
    std::mt19937_64 random_;
    std::vector<std::int64_t> placedAt_; // per item: the step it was last put on a disc by eject()
};

void Elimination::takeApartEmptiest()
{
    const auto emptiest = static_cast<std::size_t>(std::min_element(loads_.begin(), loads_.end()) - loads_.begin());
    for (const int item : discs_[emptiest])
        waiting_.push_back(item);
    waitingTotal_ += loads_[emptiest];
    discs_.erase(discs_.begin() + std::ptrdiff_t(emptiest));
    loads_.erase(loads_.begin() + std::ptrdiff_t(emptiest));
}

void Elimination::placeWaiting()
{
    std::sort(waiting_.begin(), waiting_.end(),
              [this](int a, int b) { return sizes_[std::size_t(a)] > sizes_[std::size_t(b)]; });
    std::vector<int> still;
    for (const int item : waiting_) {
        const std::int64_t size = sizes_[std::size_t(item)];
        std::size_t best = discs_.size();
        for (std::size_t disc = 0; disc < discs_.size(); ++disc)
            if (capacity_ - loads_[disc] >= size && (best == discs_.size() || loads_[disc] > loads_[best]))
                best = disc;
        if (best == discs_.size()) {
            still.push_back(item);
            continue;
        }
        discs_[best].push_back(item);
        loads_[best] += size;
        waitingTotal_ -= size;
    }
    waiting_ = std::move(still);
}

std::vector<int> Elimination::offered()
{
    std::vector<int> items = waiting_;
    const auto most = static_cast<std::size_t>(tunables_.refillOffered);
    if (items.size() > most) {
        std::sort(items.begin(), items.end(),
                  [this](int a, int b) { return sizes_[std::size_t(a)] > sizes_[std::size_t(b)]; });
        std::shuffle(items.begin() + std::ptrdiff_t(most / 2), items.end(), random_);
        items.resize(most);
    }
    return items;
}

FullestSubset Elimination::fullestOf(const std::vector<int> &items)
{
    std::vector<std::int64_t> itemSizes;
    for (const int item : items)
        itemSizes.push_back(sizes_[std::size_t(item)]);
    QuickFill quick = quickFill(itemSizes, capacity_, refillNodes);
    FullestSubset best;
    best.members = std::move(quick.members);
    best.sum = quick.sum;
    return best;
}

bool Elimination::eject(std::int64_t step, std::int64_t &visits)
{
    const auto largest = std::max_element(waiting_.begin(), waiting_.end(), [this](int a, int b) {
        return sizes_[std::size_t(a)] < sizes_[std::size_t(b)];
    });
    const int item = *largest;
    const std::int64_t size = sizes_[std::size_t(item)];
    std::vector<std::size_t> looked(discs_.size());
    std::iota(looked.begin(), looked.end(), 0);
    if (looked.size() > ejectDiscs) {
        std::shuffle(looked.begin(), looked.end(), random_);
        looked.resize(ejectDiscs);
    }
    struct Move {
        std::size_t disc = 0;
        std::vector<int> kept;
        std::int64_t pushed = -1; // bytes pushed out
        std::int64_t largestPushed = 0;
    } best;
    std::vector<int> loose;
    std::vector<std::int64_t> looseSizes;
    for (const std::size_t disc : looked) {
        ++visits;
        std::int64_t stays = 0; // placed lately: not pushed out
        loose.clear();
        looseSizes.clear();
        for (const int other : discs_[disc]) {
            if (step - placedAt_[std::size_t(other)] < tabuSteps) {
                stays += sizes_[std::size_t(other)];
            } else {
                loose.push_back(other);
                looseSizes.push_back(sizes_[std::size_t(other)]);
            }
        }
        if (stays + size > capacity_)
            continue;
        const QuickFill keep = quickFill(looseSizes, capacity_ - stays - size, ejectNodes);
        const std::int64_t pushed = loads_[disc] - stays - keep.sum;
        std::int64_t largestPushed = 0;
        std::size_t member = 0;
        for (std::size_t at = 0; at < loose.size(); ++at) {
            if (member < keep.members.size() && keep.members[member] == static_cast<int>(at))
                ++member;
            else
                largestPushed = std::max(largestPushed, looseSizes[at]);
        }
        if (best.pushed < 0 || pushed < best.pushed || (pushed == best.pushed && largestPushed < best.largestPushed)) {
            best = {disc, {}, pushed, largestPushed};
            for (const int at : keep.members)
                best.kept.push_back(loose[std::size_t(at)]);
        }
        if (pushed == 0)
            break;
    }
    if (best.pushed < 0 || (best.pushed >= size && best.largestPushed >= size))
        return false;
    DiscItems refilled{item};
    std::vector<char> kept(0);
    for (const int other : discs_[best.disc]) {
        const bool stays = step - placedAt_[std::size_t(other)] < tabuSteps ||
                           std::find(best.kept.begin(), best.kept.end(), other) != best.kept.end();
        if (stays)
            refilled.push_back(other);
        else
            waiting_.push_back(other);
    }
    waiting_.erase(std::find(waiting_.begin(), waiting_.end(), item));
    placedAt_[std::size_t(item)] = step;
    discs_[best.disc] = std::move(refilled);
    loads_[best.disc] += size - best.pushed;
    waitingTotal_ -= size - best.pushed;
    return true;
}

// The discs are filled one after the other, each the fullest of what its predecessors left of
// their items and the offered ones. Accepted when they hold more, or as much with the largest
// item taken from the waiting ones larger than the largest put out to them.
bool Elimination::refill(std::span<const std::size_t> discs, bool always)
{
    std::vector<int> pool = offered();
    std::int64_t before = 0;
    std::int64_t largestOut = 0;
    std::vector<char> mine(sizes_.size(), 0);
    for (const std::size_t disc : discs) {
        before += loads_[disc];
        for (const int item : discs_[disc]) {
            pool.push_back(item);
            mine[std::size_t(item)] = 1;
        }
    }
    std::vector<DiscItems> refilled;
    std::vector<std::int64_t> loads;
    std::int64_t after = 0;
    std::vector<char> placed(sizes_.size(), 0);
    for (std::size_t at = 0; at < discs.size(); ++at) {
        const FullestSubset best = fullestOf(pool);
        DiscItems items;
        std::vector<char> chosen(pool.size(), 0);
        for (const int member : best.members) {
            chosen[std::size_t(member)] = 1;
            items.push_back(pool[std::size_t(member)]);
            placed[std::size_t(pool[std::size_t(member)])] = 1;
        }
        std::vector<int> rest;
        for (std::size_t member = 0; member < pool.size(); ++member)
            if (!chosen[member])
                rest.push_back(pool[member]);
        pool = std::move(rest);
        refilled.push_back(std::move(items));
        loads.push_back(best.sum);
        after += best.sum;
    }
    std::int64_t largestIn = 0;
    for (const DiscItems &items : refilled)
        for (const int item : items)
            if (!mine[std::size_t(item)])
                largestIn = std::max(largestIn, sizes_[std::size_t(item)]);
    for (const int item : pool)
        if (mine[std::size_t(item)])
            largestOut = std::max(largestOut, sizes_[std::size_t(item)]);
    // Equal loads that are more unequal gather the free room on fewer discs.
    WideSum spreadBefore = 0;
    WideSum spreadAfter = 0;
    for (std::size_t at = 0; at < discs.size(); ++at) {
        spreadBefore += WideSum(loads_[discs[at]]) * loads_[discs[at]];
        spreadAfter += WideSum(loads[at]) * loads[at];
    }
    const bool better =
        after > before ||
        (after == before && (spreadAfter > spreadBefore || (spreadAfter == spreadBefore && largestIn > largestOut)));
    if (!always && !better)
        return false;
    std::erase_if(waiting_, [&placed](int item) { return placed[std::size_t(item)] != 0; });
    for (const int item : pool)
        if (mine[std::size_t(item)])
            waiting_.push_back(item);
    for (std::size_t at = 0; at < discs.size(); ++at) {
        discs_[discs[at]] = std::move(refilled[at]);
        loads_[discs[at]] = loads[at];
    }
    waitingTotal_ -= after - before;
    return after > before;
}

} // namespace

Packing eliminateDiscs(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &start, int lowerBound,
                       const PackingTunables &tunables, EliminationEffort &effort, const KeepGoing &keepGoing)
{
    Packing best = start;
    Elimination search(sizes, capacity, start, tunables);
    std::mt19937_64 random(static_cast<std::uint64_t>(tunables.seed) + 1);
    std::int64_t step = 0;
    int stuck = 0;
    while (best.discCount() > lowerBound && effort.steps < tunables.improvementSteps && keepGoing()) {
        if (!search.waiting()) {
            if (static_cast<int>(search.discCount()) < best.discCount())
                best = search.packing();
            search.takeApartEmptiest();
            stuck = 0;
        }
        search.placeWaiting();
        if (!search.waiting())
            continue;
        ++step;
        if (search.eject(step, effort.steps)) {
            stuck = 0;
            continue;
        }
        // Nowhere to go: discs refilled in pairs from the waiting items, and where that finds
        // nothing either, one disc refilled whatever it gives.
        const std::size_t count = search.discCount();
        std::uniform_int_distribution<std::size_t> anyDisc(0, count - 1);
        const std::size_t first = anyDisc(random);
        std::size_t second = count > 1 ? anyDisc(random) : first;
        while (count > 1 && second == first)
            second = anyDisc(random);
        const std::size_t pair[] = {first, second};
        effort.steps += 2;
        if (!search.refill(std::span(pair, count > 1 ? 2 : 1), false) && ++stuck > 16) {
            search.refill(std::span(&first, 1), true);
            stuck = 0;
        }
    }
    if (!search.waiting() && static_cast<int>(search.discCount()) < best.discCount())
        best = search.packing();
    return best;
}
