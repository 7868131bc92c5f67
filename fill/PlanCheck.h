// An independent check of a finished plan, as a proof checker checks a proof: it shares no code
// with the planner and trusts none of its figures. A plan that fails it is a bug in zepu-fill,
// never something to print.
#pragma once

#include "fill/DiscPlan.h"
#include "fill/FolderScan.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The bytes a disc holding `units` (catalogue unit indices) takes in all.
using DiscBytes = std::function<std::int64_t(const Catalogue &catalogue, std::span<const int> units)>;

struct PlanTerms {
    std::int64_t room = 0;     // what a disc may take in all: the target less the reserve
    std::int64_t costRoom = 0; // what the units' costs may add up to on a disc, which the claims are about
    DiscBytes discBytes;       // what a disc takes, counted afresh
    // What a disc takes is a whole number of these (an image's sectors): a disc within one of
    // the room is as full as any can be.
    std::int64_t sizeStep = 1;
};

// Each disc's files rounded up to whole blocks.
DiscBytes blockDiscBytes(std::int64_t block);
// Each disc's ISO 9660 image by the image model, the larger of the two makers'.
DiscBytes isoDiscBytes();
// The image's sector, of which every image is a whole number.
std::int64_t isoSectorBytes();

// What is wrong with the plan, one line each; empty when every file is on one disc or reported,
// no disc holds two files at one path or a file where a folder goes, every disc is within the
// room, and every claim of an optimum or a bound is consistent with the plan.
std::vector<std::string> planFaults(const Catalogue &catalogue, const DiscPlan &plan, const PlanTerms &terms);
