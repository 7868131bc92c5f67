// A set of items that completes a disc is dominated, and passed over, when an item left out
// could take the place of a smaller one in it and still fit: any packing that uses the set can
// swap the two and stay a packing. Sets that leave room for an item left out are dominated too.
// Among items of equal size, the earlier ones are taken first.
#include "fill/packing/OneDiscFewer.h"

#include <algorithm>

namespace {

constexpr std::size_t maxCompletions = std::size_t(1) << 16;

class BinCompletion {
public:
    BinCompletion(std::span<const std::int64_t> sizes, std::int64_t capacity, int discs, std::int64_t maxSteps,
                  const KeepGoing &keepGoing)
        : sizes_(sizes), capacity_(capacity), discs_(discs), maxSteps_(maxSteps), keepGoing_(keepGoing),
          used_(sizes.size(), 0)
    {
        WideSum total = 0;
        for (const std::int64_t size : sizes)
            total += size;
        wasteAllowed_ = WideSum(discs) * capacity - total;
        for (const std::int64_t size : sizes)
            largeLeft_ += WideSum(size) * 2 > capacity ? 1 : 0;
    }

    FewerDiscsAnswer run()
    {
        FewerDiscsAnswer answer;
        if (wasteAllowed_ < 0 || largeLeft_ > discs_) {
            answer.verdict = Verdict::cannot;
        } else if (search(0, static_cast<int>(sizes_.size()))) {
            answer.verdict = Verdict::fits;
            answer.packing = found_;
        } else {
            answer.verdict = stopped_ ? Verdict::unknown : Verdict::cannot;
        }
        answer.steps = steps_;
        return answer;
    }

private:
    struct Completion {
        std::vector<int> items;
        std::int64_t room = 0; // left on the disc
    };

    bool spend(std::int64_t steps)
    {
        steps_ += steps;
        if (steps_ > maxSteps_ || ((steps_ >> 12) != ((steps_ - steps) >> 12) && !keepGoing_()))
            stopped_ = true;
        return !stopped_;
    }

    // Every undominated completion of a disc holding `first`, fullest first.
    std::vector<Completion> completions(int first, WideSum wasteLeft);
    void extend(std::size_t at, std::int64_t room, WideSum wasteLeft, std::vector<Completion> &found);
    bool search(WideSum waste, int left);

    std::span<const std::int64_t> sizes_;
    std::int64_t capacity_;
    int discs_;
    std::int64_t maxSteps_;
    const KeepGoing &keepGoing_;
    std::vector<char> used_;
    WideSum wasteAllowed_ = 0;
    int largeLeft_ = 0;
    std::vector<DiscItems> open_;
    Packing found_;
    std::int64_t steps_ = 0;
    bool stopped_ = false;
    // The completion being built: items taken, and items left out that fitted when passed.
    std::vector<int> taken_;
    std::vector<int> passed_;
    std::vector<std::int64_t> freeAfter_; // sum of the free items from each index on
};

std::vector<BinCompletion::Completion> BinCompletion::completions(int first, WideSum wasteLeft)
{
    freeAfter_.assign(sizes_.size() + 1, 0);
    for (std::size_t at = sizes_.size(); at-- > 0;)
        freeAfter_[at] = std::min<std::int64_t>(capacity_, freeAfter_[at + 1] + (used_[at] ? 0 : sizes_[at]));
    spend(static_cast<std::int64_t>(sizes_.size()));
    std::vector<Completion> found;
    taken_.clear();
    passed_.clear();
    extend(std::size_t(first) + 1, capacity_ - sizes_[std::size_t(first)], wasteLeft, found);
    std::stable_sort(found.begin(), found.end(),
                     [](const Completion &a, const Completion &b) { return a.room < b.room; });
    return found;
}

void BinCompletion::extend(std::size_t at, std::int64_t room, WideSum wasteLeft, std::vector<Completion> &found)
{
    if (stopped_ || !spend(1))
        return;
    // The room can shrink by the free items from here on at most.
    if (WideSum(room) - freeAfter_[at] > wasteLeft)
        return;
    const std::size_t from = at;
    while (at < sizes_.size() && (used_[at] || sizes_[at] > room))
        ++at;
    if (!spend(static_cast<std::int64_t>(at - from)))
        return;
    if (at == sizes_.size()) {
        spend(static_cast<std::int64_t>(passed_.size() * (taken_.size() + 1)));
        for (const int passed : passed_) {
            const std::int64_t size = sizes_[std::size_t(passed)];
            if (size <= room)
                return; // it still fits: not the fullest use of these items
            for (const int taken : taken_)
                if (taken > passed && sizes_[std::size_t(taken)] < size && size - sizes_[std::size_t(taken)] <= room)
                    return; // it could take the place of a smaller item
        }
        if (room <= wasteLeft)
            found.push_back({taken_, room});
        if (found.size() > maxCompletions)
            stopped_ = true; // too many to hold: the answer stays open
        return;
    }
    taken_.push_back(static_cast<int>(at));
    extend(at + 1, room - sizes_[at], wasteLeft, found);
    taken_.pop_back();
    // Left out: so are the free items of the same size after it.
    std::size_t next = at + 1;
    while (next < sizes_.size() && sizes_[next] == sizes_[at])
        ++next;
    passed_.push_back(static_cast<int>(at));
    extend(next, room, wasteLeft, found);
    passed_.pop_back();
}

bool BinCompletion::search(WideSum waste, int left)
{
    if (left == 0) {
        found_.discs = open_;
        return true;
    }
    if (static_cast<int>(open_.size()) >= discs_ || largeLeft_ > discs_ - static_cast<int>(open_.size()) || stopped_)
        return false;
    const int first = static_cast<int>(std::find(used_.begin(), used_.end(), 0) - used_.begin());
    const std::vector<Completion> options = completions(first, wasteAllowed_ - waste);
    used_[std::size_t(first)] = 1;
    const bool firstLarge = WideSum(sizes_[std::size_t(first)]) * 2 > capacity_;
    largeLeft_ -= firstLarge ? 1 : 0;
    bool fits = false;
    for (const Completion &option : options) {
        DiscItems disc{first};
        for (const int item : option.items) {
            used_[std::size_t(item)] = 1;
            disc.push_back(item);
            largeLeft_ -= WideSum(sizes_[std::size_t(item)]) * 2 > capacity_ ? 1 : 0;
        }
        open_.push_back(std::move(disc));
        fits = search(waste + option.room, left - 1 - static_cast<int>(option.items.size()));
        open_.pop_back();
        for (const int item : option.items) {
            used_[std::size_t(item)] = 0;
            largeLeft_ += WideSum(sizes_[std::size_t(item)]) * 2 > capacity_ ? 1 : 0;
        }
        if (fits || stopped_)
            break;
    }
    used_[std::size_t(first)] = 0;
    largeLeft_ += firstLarge ? 1 : 0;
    return fits;
}

} // namespace

FewerDiscsAnswer packIntoDiscs(std::span<const std::int64_t> descending, std::int64_t capacity, int discs,
                               std::int64_t maxSteps, const KeepGoing &keepGoing)
{
    return BinCompletion(descending, capacity, discs, maxSteps, keepGoing).run();
}
