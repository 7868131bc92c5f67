// What the planner knows of a disc: the room it offers, a fixed overhead every disc takes before
// any unit (an image's own file system), and optionally the exact size of a disc holding given
// units. The units' costs are lower bounds of what they add: for every set S of units,
// overhead + the costs of S <= check(S), so bounds on the disc count computed on the costs hold
// whatever the check says.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The exact bytes a disc holding `units` (catalogue unit indices, ascending) takes, overhead
// included.
using DiscCheck = std::function<std::int64_t(std::span<const int> units)>;

// Where each unit's files lie and about what a folder adds to a disc that holds nothing in it
// yet: with them a disc's size is estimated as units come and go, and checked only when the
// estimate says it fits. Estimates, not bounds: only the check decides. Empty where a unit's
// cost is all it adds.
struct FolderPrices {
    std::vector<int> parent;         // by folder: the folder it lies in, -1 for one in the root
    std::vector<std::int64_t> price; // by folder
    std::vector<int> unitStart;      // unit u's folders: unitFolders[unitStart[u] .. unitStart[u + 1])
    std::vector<int> unitFolders;    // distinct within a unit; files in the root list none

    bool empty() const { return price.empty(); }
};

struct DiscSpace {
    std::int64_t room = 0;     // the target less the reserve: what a disc may take in all
    std::int64_t overhead = 0; // taken on every disc before any unit
    DiscCheck check;           // empty: a disc takes the overhead and its units' costs
    // By unit, what a disc's check grows by at least when the unit joins it, whatever else the
    // disc holds; empty where nothing is known. Lets a disc be passed over without its check.
    std::vector<std::int64_t> leastGrowth{};
    // Made the first time a plan has discs over, as most plans never need them.
    std::function<FolderPrices()> priceFolders{};
    // A checked size is a whole number of these: a disc checked within one of the room is full.
    std::int64_t sizeStep = 1;

    // What the units' costs may add up to on one disc.
    std::int64_t capacity() const { return room - overhead; }
    // What a disc holding `units` of these `costs` takes.
    std::int64_t discSize(std::span<const int> units, std::int64_t costs) const
    {
        return check ? check(units) : overhead + costs;
    }
};
