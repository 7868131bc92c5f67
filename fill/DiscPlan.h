// Disc after disc: disc 1 the fullest fill of all units, each next disc the fullest fill of
// what is left.
#pragma once

#include "fill/FolderScan.h"
#include "subsetsum/FullestSubset.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct DiscRequest {
    std::int64_t capacity = 0; // the target less the reserve
    std::int64_t block = 1;    // every file rounded up to whole blocks of this
    int discs = 1;             // 0: until every unit is placed
};

struct Disc {
    std::vector<int> units;      // ascending unit indices
    std::int64_t fill = 0;       // in rounded bytes
    std::int64_t upperBound = 0; // proven: no fill of what was left is fuller
    std::int64_t plainBound = 0; // the bound known without searching
    int fileCount = 0;

    bool optimal() const { return fill == upperBound; }
    // At most how far the fill falls short of the optimum, where a search proved more than
    // the plain bound says.
    std::optional<std::int64_t> provenShortfall() const
    {
        if (optimal() || upperBound < plainBound)
            return upperBound - fill;
        return std::nullopt;
    }
};

struct DiscPlan {
    std::vector<std::int64_t> unitSizes; // rounded, per unit
    std::vector<Disc> discs;
    std::vector<int> tooLarge; // units larger than a disc: left out
    std::vector<int> unplaced; // units left when the discs asked for were full
};

struct PlanWatch {
    KeepGoing keepGoing;
    std::function<void(int disc, std::int64_t fill)> improved;
};

// Units whose files are all empty go on disc 1: they take no room and belong to the folder.
// Once `keepGoing` says no, the remaining discs take the fast first fill without search.
DiscPlan planDiscs(const Catalogue &catalogue, const DiscRequest &request, const FullestSubsetLimits &limits,
                   const PlanWatch &watch);

// `size` rounded up to whole blocks, or a value above every capacity when that overflows.
std::int64_t roundedUp(std::int64_t size, std::int64_t block);
