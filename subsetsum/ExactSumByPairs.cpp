// The room a prefix leaves is the sum of a random pair plus what the prefix could not fill:
// rooms drawn like that lie where pair sums are densest. The prefix takes the largest sizes that
// fit, as first fit does, so that the large ones, the hardest to place later, go first. Sizes
// that differ little leave about the same room after the largest ones every time, so prefixes
// in the second half of the steps start with random sizes.
#include "subsetsum/ExactSumByPairs.h"

#include <algorithm>
#include <bit>

namespace {

constexpr std::size_t attemptsBetweenQuestions = 64;
constexpr int missesInARow = 4;

class PairCompletion {
public:
    PairCompletion(std::span<const std::int64_t> sizes, std::int64_t target, std::mt19937_64 &random)
        : sizes_(sizes), target_(target), random_(random), marked_(sizes.size(), 0)
    {
    }

    // One prefix and the single or pair that completes it, if any does; the prefix starts
    // with random sizes or with the largest.
    std::optional<std::vector<int>> attempt(bool randomStart);
    // Taken so far: a step per size looked at, and a binary search as many as it halves.
    std::uint64_t steps() const { return steps_; }

private:
    void take(int at);
    // Random sizes that fit, until a few in a row do not.
    void takeAtRandom();
    void clearPrefix();
    // The largest size below index `below` and at most `room` that is not marked, or -1.
    int largestFreeAtMost(int below, std::int64_t room);
    // The first index whose size is above `room`, among the first `count`.
    int firstAbove(int count, std::int64_t room);
    std::optional<std::vector<int>> completed(std::vector<int> last) const;
    std::optional<std::vector<int>> completeBySingle(std::int64_t room);
    std::optional<std::vector<int>> completeByPair(std::int64_t room);

    std::span<const std::int64_t> sizes_;
    std::int64_t target_;
    std::mt19937_64 &random_;
    std::vector<char> marked_; // in the prefix, or set aside for the pair
    std::vector<int> prefix_;
    std::int64_t rest_ = 0;   // of the target, once the prefix is taken
    bool triedWhole_ = false; // the target itself as the room
    std::uint64_t steps_ = 0;
};

void PairCompletion::take(int at)
{
    marked_[std::size_t(at)] = 1;
    prefix_.push_back(at);
    rest_ -= sizes_[std::size_t(at)];
}

void PairCompletion::takeAtRandom()
{
    std::uniform_int_distribution<int> anyIndex(0, static_cast<int>(sizes_.size()) - 1);
    for (int misses = 0; misses < missesInARow && rest_ >= sizes_[0]; ++steps_) {
        const int at = anyIndex(random_);
        if (marked_[std::size_t(at)] || sizes_[std::size_t(at)] > rest_)
            ++misses;
        else
            take(at);
    }
}

void PairCompletion::clearPrefix()
{
    for (const int at : prefix_)
        marked_[std::size_t(at)] = 0;
    prefix_.clear();
}

int PairCompletion::firstAbove(int count, std::int64_t room)
{
    steps_ += static_cast<unsigned>(std::bit_width(static_cast<unsigned>(count)));
    return static_cast<int>(std::upper_bound(sizes_.begin(), sizes_.begin() + count, room) - sizes_.begin());
}

int PairCompletion::largestFreeAtMost(int below, std::int64_t room)
{
    for (int at = firstAbove(below, room); at-- > 0;) {
        ++steps_;
        if (!marked_[std::size_t(at)])
            return at;
    }
    return -1;
}

std::optional<std::vector<int>> PairCompletion::attempt(bool randomStart)
{
    clearPrefix();
    ++steps_;
    // A first size at random, and a second among those that leave room with it.
    const int first = std::uniform_int_distribution<int>(0, static_cast<int>(sizes_.size()) - 1)(random_);
    const int partners = firstAbove(static_cast<int>(sizes_.size()), target_ - 1 - sizes_[std::size_t(first)]);
    int second = first;
    if (partners > 1 || (partners == 1 && first != 0)) {
        while (second == first)
            second = std::uniform_int_distribution<int>(0, partners - 1)(random_);
    }
    const std::int64_t pairSum = sizes_[std::size_t(first)] + (second != first ? sizes_[std::size_t(second)] : 0);
    rest_ = target_;
    if (pairSum < target_) {
        rest_ = target_ - pairSum;
        marked_[std::size_t(first)] = marked_[std::size_t(second)] = 1;
        if (randomStart)
            takeAtRandom();
        // The room only shrinks, so each next size lies below the last one taken.
        for (int at = largestFreeAtMost(static_cast<int>(sizes_.size()), rest_); at >= 0 && rest_ > 0;
             at = largestFreeAtMost(at, rest_))
            take(at);
        marked_[std::size_t(first)] = marked_[std::size_t(second)] = 0;
        if (rest_ == 0)
            return completed(second != first ? std::vector<int>{first, second} : std::vector<int>{first});
        rest_ += pairSum;
    } else if (triedWhole_) {
        return std::nullopt;
    } else {
        triedWhole_ = true;
    }
    if (auto members = completeBySingle(rest_))
        return members;
    return completeByPair(rest_);
}

std::optional<std::vector<int>> PairCompletion::completed(std::vector<int> last) const
{
    last.insert(last.end(), prefix_.begin(), prefix_.end());
    std::sort(last.begin(), last.end());
    return last;
}

std::optional<std::vector<int>> PairCompletion::completeBySingle(std::int64_t room)
{
    const int at = largestFreeAtMost(static_cast<int>(sizes_.size()), room);
    if (at >= 0 && sizes_[std::size_t(at)] == room)
        return completed({at});
    return std::nullopt;
}

// Two pointers over the sizes not in the prefix: the low one rises while the pair is short,
// the high one falls while it is long.
std::optional<std::vector<int>> PairCompletion::completeByPair(std::int64_t room)
{
    if (room < 2 * sizes_[0])
        return std::nullopt;
    int low = 0;
    int high = firstAbove(static_cast<int>(sizes_.size()), room - sizes_[0]) - 1;
    for (;; ++steps_) {
        while (low < high && marked_[std::size_t(low)])
            ++low;
        while (high > low && marked_[std::size_t(high)])
            --high;
        if (low >= high)
            return std::nullopt;
        const std::int64_t sum = sizes_[std::size_t(low)] + sizes_[std::size_t(high)];
        if (sum == room)
            return completed({low, high});
        if (sum < room)
            ++low;
        else
            --high;
    }
}

} // namespace

std::optional<std::vector<int>> subsetWithSumByPairs(std::span<const std::int64_t> ascending, std::int64_t target,
                                                     std::uint64_t maxSteps, std::mt19937_64 &random,
                                                     const KeepGoing &keepGoing)
{
    if (ascending.empty() || target <= 0)
        return std::nullopt;
    PairCompletion completion(ascending, target, random);
    KeepGoingEvery asking(keepGoing, attemptsBetweenQuestions, 1); // before the first attempt too
    while (completion.steps() < maxSteps) {
        if (!asking())
            break;
        if (auto members = completion.attempt(completion.steps() >= maxSteps / 2))
            return members;
    }
    return std::nullopt;
}
