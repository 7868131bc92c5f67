// A folder is held while some unit's folder is it or lies below it: a unit joining walks up
// from its folders until a folder already held, a unit leaving until one still held.
#include "fill/DiscPrice.h"

#include <algorithm>

DiscPrice::DiscPrice(std::int64_t overhead, const FolderPrices &folders, std::span<const std::int64_t> costs)
    : overhead_(overhead), prices_(folders), unitCosts_(costs)
{
}

std::span<const int> DiscPrice::foldersOf(int unit) const
{
    const FolderPrices &prices = prices_;
    if (prices.empty())
        return {};
    const auto first = static_cast<std::size_t>(prices.unitStart[std::size_t(unit)]);
    const auto last = static_cast<std::size_t>(prices.unitStart[std::size_t(unit) + 1]);
    return std::span(prices.unitFolders).subspan(first, last - first);
}

void DiscPrice::add(int unit)
{
    costs_ += unitCosts_[std::size_t(unit)];
    for (int folder : foldersOf(unit)) {
        for (; folder >= 0; folder = prices_.parent[std::size_t(folder)]) {
            if (held_[folder]++ > 0)
                break;
            folders_ += prices_.price[std::size_t(folder)];
        }
    }
}

void DiscPrice::remove(int unit)
{
    costs_ -= unitCosts_[std::size_t(unit)];
    for (int folder : foldersOf(unit)) {
        for (; folder >= 0; folder = prices_.parent[std::size_t(folder)]) {
            // Every folder of a unit on the disc is held; the end is checked for the optimiser's sake.
            const auto found = held_.find(folder);
            if (found == held_.end() || --found->second > 0)
                break;
            held_.erase(found);
            folders_ -= prices_.price[std::size_t(folder)];
        }
    }
}

std::int64_t DiscPrice::growth(std::span<const int> units) const
{
    std::int64_t grows = 0;
    std::vector<int> added; // folders new to the disc, each counted once
    for (const int unit : units) {
        grows += unitCosts_[std::size_t(unit)];
        for (int folder : foldersOf(unit)) {
            for (; folder >= 0 && held_.count(folder) == 0; folder = prices_.parent[std::size_t(folder)]) {
                if (std::find(added.begin(), added.end(), folder) != added.end())
                    break;
                added.push_back(folder);
                grows += prices_.price[std::size_t(folder)];
            }
        }
    }
    return grows;
}
