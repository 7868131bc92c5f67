// The discs for a catalogue's units. Units have additive costs (what each takes on a disc);
// a disc's own size comes from its DiscSpace. Two rules: the fewest discs that hold every unit,
// fullest first, or disc after disc, each the fullest fill of what is left.
#pragma once

#include "fill/DiscSpace.h"
#include "fill/FolderScan.h"
#include "fill/packing/PackingTunables.h"
#include "subsetsum/FullestSubset.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

enum class DiscRule {
    fullestFirst, // disc after disc, each the fullest fill of what is left
    fewestDiscs   // every unit on the fewest discs (with discs == 0 only)
};

struct DiscRequest {
    DiscSpace space;
    int discs = 1; // 0: until every unit is placed
    DiscRule rule = DiscRule::fullestFirst;
    PackingTunables tunables = {};
};

struct Disc {
    std::vector<int> units; // ascending unit indices
    std::int64_t fill = 0;  // the units' costs
    // Proven: no fill of the units on this disc and the discs after it is fuller.
    std::int64_t upperBound = 0;
    std::int64_t plainBound = 0; // the bound known without searching
    int fileCount = 0;
    std::int64_t filesSize = 0; // the files' own sizes
    std::int64_t discSize = 0;  // what the disc takes, overhead included: checked, never above the room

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
    std::vector<std::int64_t> unitCosts; // what each unit takes on a disc
    std::vector<Disc> discs;
    std::vector<int> tooLarge; // units larger than a disc: left out
    std::vector<int> unplaced; // units left when the discs asked for were full
    // With every unit placed (discs == 0): no plan holds them on fewer discs. 0 otherwise.
    int lowerBound = 0;

    bool minimal() const { return lowerBound > 0 && static_cast<int>(discs.size()) == lowerBound; }
};

struct PlanWatch {
    KeepGoing keepGoing;
    std::function<void(int disc, std::int64_t fill)> improved;
    // The fewest discs so far and the lower bound on their number, as they change.
    std::function<void(int discs, int lowerBound)> discCount = {};
};

// `unitCosts` holds one cost per unit of the catalogue, each at most largestSize + 1. Units
// that cost nothing go on disc 1: they belong to the folder. Once `keepGoing` says no, the plan
// is finished quickly with what the search has. Every disc's checked size is within the room:
// a disc that the check finds over is filled again with less room for the costs, or with the
// fewest discs, gives units to other discs or a new one.
DiscPlan planDiscs(const Catalogue &catalogue, std::vector<std::int64_t> unitCosts, const DiscRequest &request,
                   const FullestSubsetLimits &limits, const PlanWatch &watch);
