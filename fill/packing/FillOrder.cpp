// The fullest fill of what is left is taken in place of the disc it overlaps most; the items of
// that disc that it leaves out move, largest first, to the disc among the others where each
// leaves the least room. If one finds no room, the fill is not taken.
#include "fill/packing/FillOrder.h"

#include "fill/packing/QuickFill.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

constexpr std::size_t pairedWithAtMost = 8; // emptiest discs a fallback disc is filled from
constexpr std::int64_t pairNodes = 4096;    // of the search that fills it from each

// The discs not yet ordered, with their rooms in a set: the fullest is the first, the emptiest
// the last, and the disc where an item leaves the least room is found by its size. Every change
// touches only the discs it concerns.
class Ordering {
public:
    Ordering(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &packing);

    bool empty() const { return rest_.empty(); }
    // The fullest disc left and its load.
    std::pair<std::size_t, std::int64_t> fullest() const;
    DiscItems take(std::size_t disc);
    // Takes `fill` as the next disc if what is left still fits the discs left.
    bool adopt(const std::vector<int> &fill);
    // The fullest disc left, filled further by pairing it with the emptiest.
    DiscItems fullestLeft();

private:
    using Room = std::pair<std::int64_t, std::size_t>; // (room, disc)

    void setItems(std::size_t disc, DiscItems items);
    void drop(std::size_t disc);

    std::span<const std::int64_t> sizes_;
    std::int64_t capacity_;
    std::vector<DiscItems> rest_;
    std::vector<std::int64_t> loads_;
    std::set<Room> rooms_;
    std::vector<int> discOf_; // per item: its disc in rest_, or -1 once ordered
};

Ordering::Ordering(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &packing)
    : sizes_(sizes), capacity_(capacity), discOf_(sizes.size(), -1)
{
    for (const DiscItems &disc : packing.discs) {
        rest_.emplace_back();
        loads_.push_back(0);
        setItems(rest_.size() - 1, disc);
    }
}

void Ordering::setItems(std::size_t disc, DiscItems items)
{
    rooms_.erase({capacity_ - loads_[disc], disc}); // none yet for a new disc
    for (const int item : rest_[disc])
        if (discOf_[std::size_t(item)] == static_cast<int>(disc))
            discOf_[std::size_t(item)] = -1;
    rest_[disc] = std::move(items);
    loads_[disc] = loadOf(rest_[disc], sizes_);
    for (const int item : rest_[disc])
        discOf_[std::size_t(item)] = static_cast<int>(disc);
    rooms_.insert({capacity_ - loads_[disc], disc});
}

// The last disc takes the dropped one's place.
void Ordering::drop(std::size_t disc)
{
    const std::size_t last = rest_.size() - 1;
    rooms_.erase({capacity_ - loads_[disc], disc});
    for (const int item : rest_[disc])
        if (discOf_[std::size_t(item)] == static_cast<int>(disc))
            discOf_[std::size_t(item)] = -1;
    if (disc != last) {
        rooms_.erase({capacity_ - loads_[last], last});
        rest_[disc] = std::move(rest_[last]);
        loads_[disc] = loads_[last];
        for (const int item : rest_[disc])
            discOf_[std::size_t(item)] = static_cast<int>(disc);
        rooms_.insert({capacity_ - loads_[disc], disc});
    }
    rest_.pop_back();
    loads_.pop_back();
}

std::pair<std::size_t, std::int64_t> Ordering::fullest() const
{
    const std::size_t disc = rooms_.begin()->second;
    return {disc, loads_[disc]};
}

DiscItems Ordering::take(std::size_t disc)
{
    DiscItems taken = rest_[disc];
    drop(disc);
    return taken;
}

bool Ordering::adopt(const std::vector<int> &fill)
{
    // The discs the fill takes items from, and how much from each.
    std::vector<std::pair<std::size_t, std::int64_t>> touched;
    for (const int item : fill) {
        const auto disc = static_cast<std::size_t>(discOf_[std::size_t(item)]);
        auto at =
            std::find_if(touched.begin(), touched.end(), [disc](const auto &entry) { return entry.first == disc; });
        if (at == touched.end())
            at = touched.insert(touched.end(), {disc, 0});
        at->second += sizes_[std::size_t(item)];
    }
    if (touched.empty())
        return false;
    std::pair<std::size_t, std::int64_t> most = touched.front();
    for (const auto &entry : touched)
        if (entry.second > most.second)
            most = entry;
    const std::size_t replaced = most.first;
    const auto taken = [&fill](int item) { return std::binary_search(fill.begin(), fill.end(), item); };
    // Tried on the rooms themselves, each change logged to be undone if an item finds no room:
    // the others give up the fill's items, the replaced disc's other items move to where each
    // leaves the least room.
    std::vector<std::pair<Room, Room>> log; // (taken out, put in)
    const auto change = [&](Room from, Room to) {
        rooms_.erase(from);
        rooms_.insert(to);
        log.push_back({from, to});
    };
    const Room replacedRoom{capacity_ - loads_[replaced], replaced};
    rooms_.erase(replacedRoom);
    for (const auto &[disc, bytes] : touched)
        if (disc != replaced)
            change({capacity_ - loads_[disc], disc}, {capacity_ - loads_[disc] + bytes, disc});
    const auto undo = [&] {
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
            rooms_.erase(entry->second);
            rooms_.insert(entry->first);
        }
        rooms_.insert(replacedRoom);
    };
    std::vector<int> moving;
    for (const int item : rest_[replaced])
        if (!taken(item))
            moving.push_back(item);
    std::sort(moving.begin(), moving.end(),
              [this](int a, int b) { return sizes_[std::size_t(a)] > sizes_[std::size_t(b)]; });
    std::vector<std::pair<int, std::size_t>> moves; // (item, disc)
    for (const int item : moving) {
        const std::int64_t size = sizes_[std::size_t(item)];
        const auto tightest = rooms_.lower_bound({size, 0});
        if (tightest == rooms_.end()) {
            undo();
            return false;
        }
        const Room room = *tightest;
        change(room, {room.first - size, room.second});
        moves.push_back({item, room.second});
    }
    undo(); // setItems below puts every changed disc's room back
    rooms_.erase(replacedRoom);
    // It fits: the fill's items leave their discs, the moving ones join theirs, and the
    // replaced disc goes.
    std::vector<std::size_t> changed;
    for (const auto &[disc, bytes] : touched)
        if (disc != replaced)
            changed.push_back(disc);
    for (const auto &[item, disc] : moves)
        changed.push_back(disc);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (const std::size_t disc : changed) {
        DiscItems items;
        for (const int item : rest_[disc])
            if (!taken(item))
                items.push_back(item);
        for (const auto &[item, to] : moves)
            if (to == disc)
                items.push_back(item);
        setItems(disc, std::move(items));
    }
    for (const int item : fill)
        discOf_[std::size_t(item)] = -1;
    std::vector<std::size_t> gone{replaced}; // with the discs the fill emptied, from the highest place down
    for (const std::size_t disc : changed)
        if (rest_[disc].empty())
            gone.push_back(disc);
    std::sort(gone.begin(), gone.end(), std::greater<>());
    for (const std::size_t disc : gone)
        drop(disc);
    return true;
}

DiscItems Ordering::fullestLeft()
{
    const std::size_t fullest = rooms_.begin()->second;
    std::vector<std::size_t> emptiest;
    for (auto room = rooms_.rbegin(); room != rooms_.rend() && emptiest.size() < pairedWithAtMost; ++room)
        if (room->second != fullest)
            emptiest.push_back(room->second);
    // Paired with an emptier disc: the fullest fill of both goes here, the rest stays there.
    for (const std::size_t other : emptiest) {
        std::vector<int> both = rest_[fullest];
        both.insert(both.end(), rest_[other].begin(), rest_[other].end());
        std::vector<std::int64_t> bothSizes;
        for (const int item : both)
            bothSizes.push_back(sizes_[std::size_t(item)]);
        const QuickFill best = quickFill(bothSizes, capacity_, pairNodes);
        if (best.sum <= loads_[fullest])
            continue;
        std::vector<char> chosen(both.size(), 0);
        for (const int member : best.members)
            chosen[std::size_t(member)] = 1;
        DiscItems here;
        DiscItems there;
        for (std::size_t member = 0; member < both.size(); ++member)
            (chosen[member] ? here : there).push_back(both[member]);
        setItems(fullest, std::move(here));
        setItems(other, std::move(there));
    }
    std::vector<std::size_t> gone{fullest}; // with the discs it emptied, from the highest place down
    for (const std::size_t disc : emptiest)
        if (rest_[disc].empty())
            gone.push_back(disc);
    std::sort(gone.begin(), gone.end(), std::greater<>());
    DiscItems taken = rest_[fullest];
    for (const std::size_t disc : gone)
        drop(disc);
    return taken;
}

} // namespace

std::vector<OrderedDisc> orderByFill(std::span<const std::int64_t> sizes, std::int64_t capacity, const Packing &packing,
                                     const PackingTunables &tunables, const FullestSubsetLimits &limits,
                                     const SubsetSearchWatch &watch, FullestFirst::Proof proof)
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
            const FullestSubset best = fullest.fill(capacity, limits, watch, proof);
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

// A disc's bounds were proven over the items on it and after it where it was placed; at its new
// place the discs after it come from no earlier place than the earliest of them, whose bounds
// hold for all of those items.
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
