// Sizes are taken in order of value per byte; each node fills the room left with the best
// ratios, the last size in part, and stops where that cannot beat the best disc found.
#include "fill/packing/PatternKnapsack.h"

#include <algorithm>

namespace {

using Wide = WideSum;

struct Kind {
    std::int64_t size;
    std::int64_t value;
    std::int64_t count;
    std::size_t at; // in `distinct`
};

class Search {
public:
    Search(std::vector<Kind> kinds, std::int64_t steps)
        : kinds_(std::move(kinds)), steps_(steps), stepsLeft_(steps), taken_(kinds_.size(), 0),
          bestTaken_(kinds_.size(), 0)
    {
    }

    // The fractional bound from kind `from` on with `room` left: whole counts of the best
    // ratios, then the next kind in part, rounded down. Kinds larger than the room left are
    // passed over: no disc below this node holds them. Each kind looked at is a step.
    Wide bound(std::size_t from, std::int64_t room)
    {
        const std::int64_t nodeRoom = room;
        Wide value = 0;
        for (std::size_t k = from; k < kinds_.size(); ++k) {
            --stepsLeft_;
            const Kind &kind = kinds_[k];
            if (kind.size > nodeRoom)
                continue;
            const Wide all = Wide(kind.size) * kind.count;
            if (all <= room) {
                room -= static_cast<std::int64_t>(all);
                value += Wide(kind.value) * kind.count;
                continue;
            }
            return value + Wide(room) * kind.value / kind.size;
        }
        return value;
    }

    // False once out of steps.
    bool run(std::size_t k, std::int64_t room, Wide value)
    {
        if (value > best_) {
            best_ = value;
            bestTaken_ = taken_;
        }
        while (k < kinds_.size() && kinds_[k].size > room)
            ++k;
        if (k == kinds_.size())
            return true;
        if (--stepsLeft_ < 0)
            return false;
        if (value + bound(k, room) <= best_)
            return true;
        const Kind &kind = kinds_[k];
        const std::int64_t most = std::min(kind.count, room / kind.size);
        for (std::int64_t n = most; n >= 0; --n) {
            taken_[k] = n;
            if (!run(k + 1, room - n * kind.size, value + Wide(n) * kind.value)) {
                taken_[k] = 0;
                return false;
            }
        }
        taken_[k] = 0;
        return true;
    }

    const std::vector<Kind> &kinds() const { return kinds_; }
    Wide best() const { return best_; }
    std::int64_t stepsTaken() const { return std::max<std::int64_t>(0, std::min(steps_, steps_ - stepsLeft_)); }
    const std::vector<std::int64_t> &bestTaken() const { return bestTaken_; }

private:
    std::vector<Kind> kinds_;
    std::int64_t steps_;
    std::int64_t stepsLeft_;
    std::vector<std::int64_t> taken_;
    std::vector<std::int64_t> bestTaken_;
    Wide best_ = 0;
};

} // namespace

PatternValue mostValuableDisc(const std::vector<SizeCount> &distinct, const std::vector<std::int64_t> &values,
                              std::int64_t capacity, std::int64_t steps)
{
    std::vector<Kind> kinds;
    for (std::size_t at = 0; at < distinct.size(); ++at)
        if (values[at] > 0 && distinct[at].count > 0 && distinct[at].size <= capacity)
            kinds.push_back({distinct[at].size, values[at], distinct[at].count, at});
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const Kind &a, const Kind &b) { return Wide(a.value) * b.size > Wide(b.value) * a.size; });
    Search search(std::move(kinds), steps);
    const Wide rootBound = search.bound(0, capacity);
    const bool finished = search.run(0, capacity, 0);
    PatternValue answer;
    answer.best = static_cast<std::int64_t>(search.best());
    answer.upperBound = finished ? answer.best : static_cast<std::int64_t>(std::max(rootBound, search.best()));
    answer.steps = search.stepsTaken();
    answer.counts.assign(distinct.size(), 0);
    for (std::size_t k = 0; k < search.kinds().size(); ++k)
        answer.counts[search.kinds()[k].at] = search.bestTaken()[k];
    return answer;
}
