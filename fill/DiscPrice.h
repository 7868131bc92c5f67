// A disc's size estimated as units come and go, without looking at its files: the overhead,
// the units' costs, the price of each folder the disc holds files in, and what the last check
// found beyond those. A check is then made only where the estimate says a disc fits.
#pragma once

#include "fill/DiscSpace.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

class DiscPrice {
public:
    // `costs` by unit; it and `folders` must outlive it.
    DiscPrice(std::int64_t overhead, const FolderPrices &folders, std::span<const std::int64_t> costs);

    void add(int unit);
    void remove(int unit);
    // What the estimate grows by if these units join.
    std::int64_t growth(std::span<const int> units) const;
    std::int64_t estimate() const { return overhead_ + costs_ + folders_ + offset_; }
    // The disc as it stands was checked at `size`: the estimate is that from now on.
    void checked(std::int64_t size) { offset_ = size - (overhead_ + costs_ + folders_); }

private:
    std::span<const int> foldersOf(int unit) const;

    std::int64_t overhead_;
    const FolderPrices &prices_;
    std::span<const std::int64_t> unitCosts_;
    std::int64_t costs_ = 0;
    std::int64_t folders_ = 0;
    std::int64_t offset_ = 0;
    // By folder held: how many of the units' folders lie in it or below it.
    std::unordered_map<int, int> held_;
};
