// The fullest fill of what is left is taken in place of the disc it overlaps most; the items of
// that disc that it leaves out move, largest first, to the disc among the others where each
// leaves the least room. If one finds no room, the fill is not taken.
#include "fill/packing/FillOrder.h"

#include "fill/packing/FullestFirst.h"
#include "fill/packing/QuickFill.h"

#include <algorithm>
#include <functional>

namespace {

constexpr std::size_t pairedWithAtMost = 8; // emptiest discs a fallback disc is filled from
constexpr std::int64_t pairNodes = 4096;    // of the search that fills it from each

class Ordering {
public:
    Ordering(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &packing)
        : sizes_(sizes), capacity_(capacity), rest_(packing.discs), discOf_(sizes.size(), -1)
    {
        for (std::size_t disc = 0; disc < rest_.size(); ++disc)
            for (const int item : rest_[disc])
                discOf_[std::size_t(item)] = static_cast<int>(disc);
    }

    bool empty() const { return rest_.empty(); }
    // The fullest disc left and its load.
    std::pair<std::size_t, std::int64_t> fullest() const;
    DiscItems take(std::size_t disc);
    // Takes `fill` as the next disc if what is left still fits the discs left.
    bool adopt(const std::vector<int> &fill);
    // The fullest disc left, filled further by pairing it with the emptiest.
    DiscItems fullestLeft();

private:
    std::int64_t load(const DiscItems &disc) const { return loadOf(disc, sizes_); }
    void drop(std::size_t disc);

    std::span<const std::int64_t> sizes_;
    std::int64_t capacity_;
    std::vector<DiscItems> rest_;
    std::vector<int> discOf_; // per item: its disc in rest_, or -1 once ordered
};

bool Ordering::adopt(const std::vector<int> &fill)
{
    std::vector<std::int64_t> overlap(rest_.size(), 0);
    for (const int item : fill)
        overlap[std::size_t(discOf_[std::size_t(item)])] += sizes_[std::size_t(item)];
    const auto replaced = static_cast<std::size_t>(std::max_element(overlap.begin(), overlap.end()) - overlap.begin());
    std::vector<char> inFill(sizes_.size(), 0);
    for (const int item : fill)
        inFill[std::size_t(item)] = 1;
    std::vector<DiscItems> after;
    std::vector<std::int64_t> room;
    for (std::size_t disc = 0; disc < rest_.size(); ++disc) {
        if (disc == replaced)
            continue;
        DiscItems kept;
        for (const int item : rest_[disc])
            if (!inFill[std::size_t(item)])
                kept.push_back(item);
        room.push_back(capacity_ - load(kept));
        after.push_back(std::move(kept));
    }
    std::vector<int> moving;
    for (const int item : rest_[replaced])
        if (!inFill[std::size_t(item)])
            moving.push_back(item);
    std::sort(moving.begin(), moving.end(),
              [this](int a, int b) { return sizes_[std::size_t(a)] > sizes_[std::size_t(b)]; });
    for (const int item : moving) {
        const std::int64_t size = sizes_[std::size_t(item)];
        std::size_t best = after.size();
        for (std::size_t disc = 0; disc < after.size(); ++disc)
            if (room[disc] >= size && (best == after.size() || room[disc] < room[best]))
                best = disc;
        if (best == after.size())
            return false;
        after[best].push_back(item);
        room[best] -= size;
    }
    std::erase_if(after, [](const DiscItems &disc) { return disc.empty(); });
    rest_ = std::move(after);
    std::fill(discOf_.begin(), discOf_.end(), -1);
    for (std::size_t disc = 0; disc < rest_.size(); ++disc)
        for (const int item : rest_[disc])
            discOf_[std::size_t(item)] = static_cast<int>(disc);
    return true;
}

// The last disc takes the dropped one's place.
void Ordering::drop(std::size_t disc)
{
    for (const int item : rest_[disc])
        discOf_[std::size_t(item)] = -1;
    if (disc + 1 != rest_.size()) {
        rest_[disc] = std::move(rest_.back());
        for (const int item : rest_[disc])
            discOf_[std::size_t(item)] = static_cast<int>(disc);
    }
    rest_.pop_back();
}

std::pair<std::size_t, std::int64_t> Ordering::fullest() const
{
    std::pair<std::size_t, std::int64_t> best{0, -1};
    for (std::size_t disc = 0; disc < rest_.size(); ++disc)
        if (const std::int64_t filled = load(rest_[disc]); filled > best.second)
            best = {disc, filled};
    return best;
}

DiscItems Ordering::take(std::size_t disc)
{
    DiscItems taken = rest_[disc];
    drop(disc);
    return taken;
}

DiscItems Ordering::fullestLeft()
{
    std::vector<std::pair<std::int64_t, std::size_t>> loads; // (load, disc)
    for (std::size_t disc = 0; disc < rest_.size(); ++disc)
        loads.push_back({load(rest_[disc]), disc});
    const std::size_t fullest = std::max_element(loads.begin(), loads.end())->second;
    std::erase_if(loads, [fullest](const auto &entry) { return entry.second == fullest; });
    const std::size_t emptiest = std::min(pairedWithAtMost, loads.size());
    std::partial_sort(loads.begin(), loads.begin() + std::ptrdiff_t(emptiest), loads.end());
    // Paired with an emptier disc: the fullest fill of both goes here, the rest stays there.
    for (std::size_t at = 0; at < emptiest; ++at) {
        const std::size_t other = loads[at].second;
        std::vector<int> both = rest_[fullest];
        both.insert(both.end(), rest_[other].begin(), rest_[other].end());
        std::vector<std::int64_t> bothSizes;
        for (const int item : both)
            bothSizes.push_back(sizes_[std::size_t(item)]);
        const QuickFill best = quickFill(bothSizes, capacity_, pairNodes);
        if (best.sum <= load(rest_[fullest]))
            continue;
        std::vector<char> chosen(both.size(), 0);
        for (const int member : best.members)
            chosen[std::size_t(member)] = 1;
        DiscItems here;
        DiscItems there;
        for (std::size_t member = 0; member < both.size(); ++member)
            (chosen[member] ? here : there).push_back(both[member]);
        for (const int item : here)
            discOf_[std::size_t(item)] = static_cast<int>(fullest);
        for (const int item : there)
            discOf_[std::size_t(item)] = static_cast<int>(other);
        rest_[fullest] = std::move(here);
        rest_[other] = std::move(there);
    }
    std::vector<std::size_t> gone{fullest}; // with the discs it emptied, dropped from the highest place down
    for (std::size_t at = 0; at < emptiest; ++at)
        if (rest_[loads[at].second].empty())
            gone.push_back(loads[at].second);
    std::sort(gone.begin(), gone.end(), std::greater<>());
    DiscItems taken = rest_[fullest];
    for (const std::size_t disc : gone)
        drop(disc);
    return taken;
}

// Fullest first. A disc's bounds were proven over the items on it and after it where it was
// placed; at its new place the discs after it come from no earlier place than the earliest of
// them, whose bounds hold for all of those items.
std::vector<OrderedDisc> sortedByFill(std::vector<OrderedDisc> placed)
{
    std::vector<std::size_t> order(placed.size());
    for (std::size_t at = 0; at < order.size(); ++at)
        order[at] = at;
    std::stable_sort(order.begin(), order.end(),
                     [&placed](std::size_t a, std::size_t b) { return placed[a].fill > placed[b].fill; });
    std::vector<OrderedDisc> sorted(placed.size());
    std::size_t earliest = placed.size();
    for (std::size_t at = order.size(); at-- > 0;) {
        earliest = std::min(earliest, order[at]);
        sorted[at] = placed[order[at]];
        sorted[at].upperBound = placed[earliest].upperBound;
        sorted[at].plainBound = placed[earliest].plainBound;
    }
    return sorted;
}

} // namespace

std::vector<OrderedDisc> orderByFill(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &packing,
                                     const PackingTunables &tunables, const FullestSubsetLimits &limits,
                                     const SubsetSearchWatch &watch)
{
    FullestFirst fullest(sizes, tunables);
    std::vector<char> placed(sizes.size(), 1);
    for (const DiscItems &disc : packing.discs)
        for (const int item : disc)
            placed[std::size_t(item)] = 0;
    std::vector<int> absent;
    for (std::size_t item = 0; item < sizes.size(); ++item)
        if (placed[item])
            absent.push_back(static_cast<int>(item));
    fullest.take(absent);

    Ordering ordering(sizes, capacity, packing);
    std::vector<OrderedDisc> ordered;
    while (!ordering.empty()) {
        // The fullest disc left stays as it is where nothing can be fuller.
        const auto [fullestDisc, fullestLoad] = ordering.fullest();
        OrderedDisc disc;
        const std::int64_t plain = fullest.plainBound(capacity);
        if (fullestLoad == plain || !watch.keepGoing()) { // once stopped, nothing more is proven
            disc = {ordering.take(fullestDisc), fullestLoad, plain, plain};
        } else {
            const FullestSubset best = fullest.fill(capacity, limits, watch);
            disc = {best.members, best.sum, best.upperBound, best.plainBound};
            if (best.sum == fullestLoad)
                disc.items = ordering.take(fullestDisc);
            else if (!ordering.adopt(best.members))
                disc.items = ordering.fullestLeft();
            disc.fill = loadOf(disc.items, sizes);
        }
        std::sort(disc.items.begin(), disc.items.end());
        fullest.take(disc.items);
        ordered.push_back(std::move(disc));
    }
    return sortedByFill(std::move(ordered));
}
