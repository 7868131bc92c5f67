// Where discs hold a few large items each, the room left is spread thin over many discs; trades
// of items of nearly the same size pass it on, a little at a time, to the disc that needs it.
// The overfill moved by a trade is the size it sends out less the size it takes in: for each
// set sent out, the other disc's sets sorted by size give the best set to take in by a search.
#include "fill/packing/DiscExchange.h"

#include <algorithm>
#include <limits>
#include <random>

namespace {

constexpr std::int64_t stayTrades = 10; // trades an item just moved stays for, and up to 3 more

// One item, two or none.
struct ItemSet {
    std::int64_t size = 0;
    int first = -1;
    int second = -1;
};

class Exchange {
public:
    Exchange(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &start,
             const PackingTunables &tunables)
        : sizes_(sizes), capacity_(capacity), discs_(start.discs), random_(static_cast<std::uint64_t>(tunables.seed)),
          stayUntil_(sizes.size(), 0)
    {
        for (const DiscItems &disc : discs_)
            loads_.push_back(loadOf(disc, sizes_));
    }

    std::int64_t overfill() const { return overfill_; }
    std::size_t discCount() const { return discs_.size(); }
    Packing packing() const { return {discs_}; }
    // Spreads the emptiest disc's items, largest first, each where it leaves least room, or where
    // it fits nowhere, where it overfills least.
    void spreadEmptiest();
    // One trade from an overfull disc; counts the sets compared in `steps`.
    void trade(std::int64_t &steps);

private:
    std::int64_t overfillOf(std::int64_t load) const { return std::max<std::int64_t>(0, load - capacity_); }
    // The sets of at most two items of a disc that may move, the empty one with `withNone`.
    void setsOf(std::size_t disc, bool withNone, std::vector<ItemSet> &sets) const;
    void move(int item, std::size_t from, std::size_t to);

    std::span<const std::int64_t> sizes_;
    std::int64_t capacity_;
    std::vector<DiscItems> discs_;
    std::vector<std::int64_t> loads_;
    std::int64_t overfill_ = 0;
    std::mt19937_64 random_;
    std::int64_t round_ = 0;              // trades so far
    std::vector<std::int64_t> stayUntil_; // per item: the trade before which it may not move
    std::vector<ItemSet> sent_;
    std::vector<ItemSet> taken_;
};

void Exchange::spreadEmptiest()
{
    const auto emptiest = std::min_element(loads_.begin(), loads_.end()) - loads_.begin();
    DiscItems items = std::move(discs_[std::size_t(emptiest)]);
    discs_.erase(discs_.begin() + emptiest);
    loads_.erase(loads_.begin() + emptiest);
    std::sort(items.begin(), items.end(),
              [this](int a, int b) { return sizes_[std::size_t(a)] > sizes_[std::size_t(b)]; });
    for (const int item : items) {
        const std::int64_t size = sizes_[std::size_t(item)];
        std::size_t best = 0;
        for (std::size_t disc = 1; disc < discs_.size(); ++disc) {
            const std::int64_t room = capacity_ - loads_[disc] - size;
            const std::int64_t bestRoom = capacity_ - loads_[best] - size;
            if (bestRoom >= 0 ? room >= 0 && room < bestRoom : room > bestRoom)
                best = disc;
        }
        discs_[best].push_back(item);
        overfill_ -= overfillOf(loads_[best]);
        loads_[best] += size;
        overfill_ += overfillOf(loads_[best]);
    }
}

void Exchange::setsOf(std::size_t disc, bool withNone, std::vector<ItemSet> &sets) const
{
    sets.clear();
    if (withNone)
        sets.push_back({});
    const DiscItems &items = discs_[disc];
    for (std::size_t at = 0; at < items.size(); ++at) {
        const int first = items[at];
        if (stayUntil_[std::size_t(first)] > round_)
            continue;
        sets.push_back({sizes_[std::size_t(first)], first, -1});
        for (std::size_t next = at + 1; next < items.size(); ++next) {
            const int second = items[next];
            if (stayUntil_[std::size_t(second)] <= round_)
                sets.push_back({sizes_[std::size_t(first)] + sizes_[std::size_t(second)], first, second});
        }
    }
}

void Exchange::move(int item, std::size_t from, std::size_t to)
{
    DiscItems &items = discs_[from];
    items.erase(std::find(items.begin(), items.end(), item));
    discs_[to].push_back(item);
    loads_[from] -= sizes_[std::size_t(item)];
    loads_[to] += sizes_[std::size_t(item)];
    stayUntil_[std::size_t(item)] = round_ + stayTrades + static_cast<std::int64_t>(random_() % 4);
}

void Exchange::trade(std::int64_t &steps)
{
    ++round_;
    ++steps;
    std::vector<std::size_t> overfull;
    for (std::size_t disc = 0; disc < discs_.size(); ++disc)
        if (loads_[disc] > capacity_)
            overfull.push_back(disc);
    steps += static_cast<std::int64_t>(discs_.size());
    const std::size_t from = overfull[random_() % overfull.size()];
    const std::int64_t fromOver = loads_[from] - capacity_;
    setsOf(from, false, sent_);
    struct Trade {
        std::int64_t gain = std::numeric_limits<std::int64_t>::min(); // overfill taken away
        std::uint64_t draw = 0;                                       // breaks ties at random
        std::size_t to = 0;
        ItemSet sent;
        ItemSet taken;
    } best;
    for (std::size_t to = 0; to < discs_.size() && !sent_.empty(); ++to) {
        if (to == from)
            continue;
        setsOf(to, true, taken_);
        std::sort(taken_.begin(), taken_.end(), [](const ItemSet &a, const ItemSet &b) { return a.size < b.size; });
        steps += static_cast<std::int64_t>(taken_.size() + sent_.size());
        const std::int64_t toOver = overfillOf(loads_[to]);
        const std::int64_t toRoom = capacity_ - loads_[to];
        // The gain of moving d bytes over rises with d up to the lesser of the overfill and the
        // room, stays up to the greater, then falls: the best set taken in is the smallest that
        // moves no more than the greater, or the one before it.
        const std::int64_t high = std::max(fromOver, toRoom);
        for (const ItemSet &sent : sent_) {
            const auto within = std::lower_bound(taken_.begin(), taken_.end(), sent.size - high,
                                                 [](const ItemSet &set, std::int64_t size) { return set.size < size; });
            for (const auto candidate : {within, within == taken_.begin() ? taken_.end() : within - 1}) {
                if (candidate == taken_.end())
                    continue;
                const std::int64_t moved = sent.size - candidate->size;
                const std::int64_t gain =
                    fromOver + toOver - overfillOf(loads_[from] - moved) - overfillOf(loads_[to] + moved);
                const std::uint64_t draw = random_();
                if (gain > best.gain || (gain == best.gain && draw > best.draw))
                    best = {gain, draw, to, sent, *candidate};
            }
        }
    }
    if (best.gain == std::numeric_limits<std::int64_t>::min())
        return; // every item of the disc stays for now
    for (const int item : {best.sent.first, best.sent.second})
        if (item >= 0)
            move(item, from, best.to);
    for (const int item : {best.taken.first, best.taken.second})
        if (item >= 0)
            move(item, best.to, from);
    overfill_ -= best.gain;
    if (discs_[from].empty()) { // its items overfill another disc now
        discs_.erase(discs_.begin() + std::ptrdiff_t(from));
        loads_.erase(loads_.begin() + std::ptrdiff_t(from));
    }
}

} // namespace

Packing exchangeIntoFewerDiscs(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &start,
                               int lowerBound, const PackingTunables &tunables, ExchangeEffort &effort,
                               const KeepGoing &keepGoing)
{
    Packing best = start;
    Exchange search(sizes, capacity, start, tunables);
    const int fewest = std::max(1, lowerBound);
    while (effort.steps < tunables.exchangeSteps && keepGoing()) {
        if (search.overfill() > 0) {
            search.trade(effort.steps);
            continue;
        }
        if (static_cast<int>(search.discCount()) < best.discCount())
            best = search.packing();
        if (best.discCount() <= fewest)
            break;
        search.spreadEmptiest();
    }
    if (search.overfill() == 0 && static_cast<int>(search.discCount()) < best.discCount())
        best = search.packing();
    return best;
}
