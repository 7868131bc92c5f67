// Growing the reach of the suffixes, as a merged list or as a bitset.
#include "engine/bounds/SuffixReach.h"

#include <algorithm>
#include <new>

namespace {

using Entry = MarkedSums::Entry;
using std::chrono::nanoseconds;

// About what merging one listed sum takes with its share of the new list's memory, what
// walking one word of the bitset takes, and what touching a new one takes, with its 64 marks
// where there is a mark per sum.
constexpr double nanosPerListedSum = 12;
constexpr double nanosPerWord = 1.5;
constexpr double nanosPerNewWord = 1;
constexpr double nanosPerNewMarkedWord = 64;
// Marks per sum are a byte each: fresh memory, whose pages cost more to take than the bitset
// costs to grow, and a mark to write for every new sum. Beyond this many they cost more than
// their exact answers saved on the catalogues measured (a hundred megabytes of them took
// seconds; some thirty, for whole megabytes plus noise counted in coarse units onto 650 MB,
// half as long again as marks per word).
constexpr std::size_t mostMarksPerSum = std::size_t(8) << 20;

nanoseconds nanos(double count)
{
    return nanoseconds(static_cast<std::int64_t>(count));
}

} // namespace

SuffixReach::SuffixReach(std::span<const std::int64_t> sizes, std::int64_t limit, std::int64_t divisor,
                         MemoryBudget &budget, Form form)
    : sizes_(sizes), limit_(limit), divisor_(divisor), budget_(budget), form_(form),
      first_(static_cast<int>(sizes.size()))
{
    auto grant = MemoryGrant::take(budget_, MarkedSums::bytesFor(1));
    if (limit_ < 0 || limit_ >= MarkedSums::sumBound || !grant) {
        blocked_ = true;
        return;
    }
    try {
        // The empty suffix makes 0 alone.
        list_ = MarkedSums::build({MarkedSums::entry(0, static_cast<unsigned>(first_ + 1))}, [] { return true; });
        grant_ = std::move(*grant);
    } catch (const std::bad_alloc &) {
        blocked_ = true;
    }
}

std::optional<nanoseconds> SuffixReach::nextCost() const
{
    if (blocked_ || first_ == 0)
        return std::nullopt;
    const std::int64_t size = sizes_[std::size_t(first_ - 1)];
    const auto words = static_cast<double>(DenseReach::wordsFor(limit_, divisor_));
    if (bitset_)
        return nanos(nanosPerWord * static_cast<double>(bitset_->wordsToAdd(size)));
    const auto listed = static_cast<double>(list_->size());
    if (form_ == Form::listOnly || (form_ == Form::automatic && !bitsetIsCheaper() && listCanGrow()))
        return nanos(nanosPerListedSum * listed);
    const double perNewWord = bitsetMarks() == DenseReach::Marks::perSum ? nanosPerNewMarkedWord : nanosPerNewWord;
    return nanos(perNewWord * words + nanosPerListedSum * listed + nanosPerWord * words);
}

SuffixReach::Growth SuffixReach::grow(const KeepGoing &keepGoing)
{
    if (blocked_ || first_ == 0)
        return Growth::cannot;
    const int index = first_ - 1;
    try {
        if (!bitset_ && form_ != Form::listOnly && (bitsetFromStart() || bitsetIsCheaper() || !listCanGrow()) &&
            bitsetFits()) {
            if (toBitset(keepGoing) == Growth::stopped)
                return Growth::stopped;
        }
        if (bitset_) {
            if (!bitset_->add(index, sizes_[std::size_t(index)], keepGoing))
                return Growth::stopped;
            first_ = index;
            return Growth::grown;
        }
        if (!bitsetFromStart() && listCanGrow())
            return growList(index, keepGoing);
    } catch (const std::bad_alloc &) {
        // What cannot be had is simply not used; the reach keeps what it covers.
    }
    blocked_ = true;
    return Growth::cannot;
}

bool SuffixReach::listCanGrow() const
{
    return MarkedSums::bytesFor(2 * list_->size()) <= budget_.left();
}

// A mark per sum answers exactly however narrow the range; where there are too many sums for it,
// a mark per word still answers most wide ranges.
DenseReach::Marks SuffixReach::bitsetMarks() const
{
    const std::size_t perSumBytes = DenseReach::bytesFor(limit_, divisor_, DenseReach::Marks::perSum);
    const bool perSumFits = perSumBytes <= mostMarksPerSum && perSumBytes <= budget_.left();
    return form_ != Form::bitsetMarkedPerWord && perSumFits ? DenseReach::Marks::perSum : DenseReach::Marks::perWord;
}

bool SuffixReach::bitsetFits() const
{
    return DenseReach::bytesFor(limit_, divisor_, bitsetMarks()) <= budget_.left();
}

// Merging a list costs in proportion to its sums, adding to a bitset to its words.
bool SuffixReach::bitsetIsCheaper() const
{
    const auto words = static_cast<double>(DenseReach::wordsFor(limit_, divisor_));
    return nanosPerListedSum * static_cast<double>(list_->size()) > nanosPerWord * words;
}

SuffixReach::Growth SuffixReach::growList(int index, const KeepGoing &keepGoing)
{
    const std::vector<Entry> &old = list_->entries();
    const std::int64_t size = sizes_[std::size_t(index)];
    // The old sums that still fit with the new size added.
    const std::size_t shifted =
        size > limit_
            ? 0
            : static_cast<std::size_t>(
                  std::lower_bound(old.begin(), old.end(), MarkedSums::entry(limit_ - size + 1, 0)) - old.begin());
    const std::size_t most = old.size() + shifted;
    auto grant = MemoryGrant::take(budget_, MarkedSums::bytesFor(most));
    if (!grant) {
        blocked_ = true;
        return Growth::cannot;
    }
    std::vector<Entry> merged;
    merged.reserve(most);
    const auto mark = static_cast<unsigned>(index + 1);
    std::size_t kept = 0;
    std::size_t moved = 0;
    KeepGoingEvery asking(keepGoing);
    // Both runs ascend; a sum in both keeps its old mark, the larger one.
    while (kept < old.size() || moved < shifted) {
        const std::int64_t keptSum = kept < old.size() ? MarkedSums::sumOf(old[kept]) : INT64_MAX;
        const std::int64_t movedSum = moved < shifted ? MarkedSums::sumOf(old[moved]) + size : INT64_MAX;
        if (keptSum <= movedSum) {
            merged.push_back(old[kept++]);
            moved += keptSum == movedSum;
        } else {
            merged.push_back(MarkedSums::entry(movedSum, mark));
            ++moved;
        }
        if (!asking())
            return Growth::stopped;
    }
    auto grown = MarkedSums::build(std::move(merged), keepGoing);
    if (!grown)
        return Growth::stopped;
    list_ = std::move(grown);
    grant_ = std::move(*grant);
    first_ = index;
    return Growth::grown;
}

SuffixReach::Growth SuffixReach::toBitset(const KeepGoing &keepGoing)
{
    const DenseReach::Marks marks = bitsetMarks();
    auto grant = MemoryGrant::take(budget_, DenseReach::bytesFor(limit_, divisor_, marks));
    if (!grant)
        return Growth::cannot; // stays a list
    DenseReach reach(limit_, divisor_, static_cast<int>(sizes_.size()), marks, keepGoing);
    if (!reach.ready())
        return Growth::stopped;
    KeepGoingEvery asking(keepGoing);
    for (const Entry entry : list_->entries()) {
        reach.record(MarkedSums::sumOf(entry), MarkedSums::markOf(entry));
        if (!asking())
            return Growth::stopped;
    }
    bitset_.emplace(std::move(reach));
    list_.reset();
    grant_ = std::move(*grant);
    return Growth::grown;
}

bool SuffixReach::possiblyBetween(int index, std::int64_t floor, std::int64_t ceiling) const
{
    if (bitset_)
        return bitset_->possiblyBetween(index, floor, ceiling);
    return !list_ || list_->anyBetween(index, floor, ceiling);
}

std::int64_t SuffixReach::largest() const
{
    return bitset_ ? bitset_->largest() : list_->largest();
}
