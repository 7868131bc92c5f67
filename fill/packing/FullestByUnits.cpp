// Every subset's sum is its unit total times the unit plus its remainders' sum. For a unit total
// Q, no subset with that total sums to more than Q units plus the table's best remainders; where
// that fits the capacity, it is the most that total reaches. So if every total's best fits, the
// fullest fill is the best of them, proven. A total whose best passes the capacity may reach
// anything up to it: there, exchanging a taken item for one left out with the same unit count
// changes only the remainders, by the difference of the two, and exchanges that lower the sum
// step by step, the last one or two exactly, bring it to the capacity.
#include "fill/packing/FullestByUnits.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace {

constexpr std::int64_t unreachable = -1;
constexpr std::int64_t coarseShare = 16;                // remainders stay within this share of the unit
constexpr int mostExchanges = 256;                      // single exchanges before giving up
constexpr std::size_t mostPairs = std::size_t(1) << 18; // exchanges weighed for the last two

class UnitsTable {
public:
    UnitsTable(std::span<const std::int64_t> sizes, std::int64_t capacity, std::int64_t levels);
    std::optional<UnitsFill> fullest(std::int64_t maxCells);

private:
    std::int64_t unitsOf(int item) const { return sizes_[std::size_t(item)] / unit_; }
    std::int64_t restOf(int item) const { return sizes_[std::size_t(item)] % unit_; }
    void build();
    // The items of total `level` with the best remainders, in taken_.
    void takeLevel(std::size_t level);
    // Exchanges that bring the taken items, `over` above the capacity, to it exactly.
    bool exchangeDown(std::int64_t over);
    bool lowerBy(std::int64_t over);
    bool finishWithTwo(std::int64_t over);
    UnitsFill taken(bool proven) const;

    std::span<const std::int64_t> sizes_;
    std::int64_t capacity_;
    std::int64_t unit_ = 1;
    std::vector<int> items_; // those that fit
    std::vector<std::int64_t> best_;
    std::vector<std::vector<bool>> took_;              // per item of items_, per unit total
    std::vector<char> taken_;                          // per item of sizes_
    std::map<std::int64_t, std::vector<int>> byUnits_; // unit count -> items, remainders ascending
};

UnitsTable::UnitsTable(std::span<const std::int64_t> sizes, std::int64_t capacity, std::int64_t levels)
    : sizes_(sizes), capacity_(capacity), taken_(sizes.size(), 0)
{
    while (capacity / unit_ > levels)
        unit_ *= 2;
    for (std::size_t item = 0; item < sizes.size(); ++item)
        if (sizes[item] <= capacity)
            items_.push_back(static_cast<int>(item));
    for (const int item : items_)
        byUnits_[unitsOf(item)].push_back(item);
    for (auto &[units, members] : byUnits_)
        std::sort(members.begin(), members.end(), [this](int a, int b) { return restOf(a) < restOf(b); });
}

void UnitsTable::build()
{
    const auto levels = static_cast<std::size_t>(capacity_ / unit_ + 1);
    best_.assign(levels, unreachable);
    best_.front() = 0;
    took_.assign(items_.size(), std::vector<bool>(levels, false));
    for (std::size_t at = 0; at < items_.size(); ++at) {
        const auto units = static_cast<std::size_t>(unitsOf(items_[at]));
        const std::int64_t rest = restOf(items_[at]);
        for (std::size_t level = levels; level-- > units;) {
            const std::int64_t from = best_[level - units];
            if (from != unreachable && from + rest > best_[level]) {
                best_[level] = from + rest;
                took_[at][level] = true;
            }
        }
    }
}

void UnitsTable::takeLevel(std::size_t level)
{
    std::fill(taken_.begin(), taken_.end(), 0);
    for (std::size_t at = items_.size(); at-- > 0;) {
        if (took_[at][level]) {
            taken_[std::size_t(items_[at])] = 1;
            level -= static_cast<std::size_t>(unitsOf(items_[at]));
        }
    }
}

UnitsFill UnitsTable::taken(bool proven) const
{
    UnitsFill fill;
    for (std::size_t item = 0; item < sizes_.size(); ++item) {
        if (taken_[item]) {
            fill.members.push_back(static_cast<int>(item));
            fill.sum += sizes_[item];
        }
    }
    fill.proven = proven;
    return fill;
}

bool UnitsTable::lowerBy(std::int64_t over)
{
    // Per unit count, the taken items against those left out, remainders ascending: the
    // largest drop within `over`.
    std::int64_t bestDrop = 0;
    std::pair<int, int> bestPair{-1, -1};
    std::vector<int> in;
    std::vector<int> out;
    for (const auto &[units, members] : byUnits_) {
        in.clear();
        out.clear();
        for (const int item : members) // remainders ascending
            (taken_[std::size_t(item)] ? in : out).push_back(item);
        std::size_t low = 0;
        for (const int item : in) {
            while (low < out.size() && restOf(item) - restOf(out[low]) > over)
                ++low;
            if (low == out.size())
                break;
            if (const std::int64_t drop = restOf(item) - restOf(out[low]); drop > bestDrop) {
                bestDrop = drop;
                bestPair = {item, out[low]};
            }
        }
    }
    if (bestDrop == 0)
        return false;
    taken_[std::size_t(bestPair.first)] = 0;
    taken_[std::size_t(bestPair.second)] = 1;
    return true;
}

bool UnitsTable::finishWithTwo(std::int64_t over)
{
    std::unordered_map<std::int64_t, std::pair<int, int>> byDifference;
    std::size_t weighed = 0;
    for (const auto &[units, members] : byUnits_)
        for (const int in : members)
            if (taken_[std::size_t(in)])
                for (const int out : members)
                    if (!taken_[std::size_t(out)] && ++weighed <= mostPairs)
                        byDifference.try_emplace(restOf(in) - restOf(out), in, out);
    for (const auto &[difference, first] : byDifference) {
        const auto second = byDifference.find(over - difference);
        if (second == byDifference.end() || first.first == second->second.first ||
            first.second == second->second.second)
            continue;
        for (const auto &[in, out] : {first, second->second}) {
            taken_[std::size_t(in)] = 0;
            taken_[std::size_t(out)] = 1;
        }
        return true;
    }
    return false;
}

bool UnitsTable::exchangeDown(std::int64_t over)
{
    for (int exchanges = 0; over > 0; ++exchanges) {
        if (exchanges == mostExchanges)
            return false;
        const std::int64_t before = over;
        if (!lowerBy(over) && !finishWithTwo(over))
            return false;
        over = -capacity_;
        for (std::size_t item = 0; item < sizes_.size(); ++item)
            if (taken_[item])
                over += sizes_[item];
        if (over >= before || over < 0)
            return false;
    }
    return true;
}

std::optional<UnitsFill> UnitsTable::fullest(std::int64_t maxCells)
{
    // Only sizes close to whole units: elsewhere the table's bests pass the capacity at every
    // total, and the exchanges rarely find their way.
    const bool coarse =
        std::all_of(items_.begin(), items_.end(), [this](int item) { return restOf(item) <= unit_ / coarseShare; });
    if (items_.empty() || !coarse ||
        static_cast<double>(items_.size()) * static_cast<double>(capacity_ / unit_ + 1) > static_cast<double>(maxCells))
        return std::nullopt;
    build();
    std::size_t bestLevel = 0;
    std::int64_t bestSum = 0;
    std::vector<std::size_t> passing; // totals whose best passes the capacity, highest first
    for (std::size_t level = best_.size(); level-- > 0;) {
        if (best_[level] == unreachable)
            continue;
        const std::int64_t sum = static_cast<std::int64_t>(level) * unit_ + best_[level];
        if (sum > capacity_)
            passing.push_back(level);
        else if (sum > bestSum)
            bestSum = sum, bestLevel = level;
    }
    for (const std::size_t level : passing) {
        takeLevel(level);
        if (exchangeDown(static_cast<std::int64_t>(level) * unit_ + best_[level] - capacity_))
            return taken(true); // to the capacity exactly
    }
    takeLevel(bestLevel);
    return taken(passing.empty());
}

} // namespace

std::optional<UnitsFill> fullestByUnits(std::span<const std::int64_t> sizes, std::int64_t capacity, std::int64_t levels,
                                        std::int64_t maxCells)
{
    if (capacity <= 0 || levels < 1)
        return std::nullopt;
    return UnitsTable(sizes, capacity, levels).fullest(maxCells);
}
