// The disc image's own file system counted in a plan: what each unit adds at least to an
// ISO 9660 image with Rock Ridge and Joliet, and the size of the image of a disc's units.
#pragma once

#include "fill/DiscSpace.h"
#include "fill/FolderScan.h"
#include "fill/image/IsoImageSize.h"

#include <cstdint>
#include <span>
#include <vector>

struct ImagePlanning {
    std::vector<std::int64_t> unitCosts; // lower bounds: data sectors and the unit's own records
    DiscSpace space;                     // the overhead every image takes, and the image's size as the check
};

// For discs of `room` bytes. The check reads `catalogue`, which must outlive the result.
ImagePlanning isoImagePlanning(const Catalogue &catalogue, std::int64_t room);

// The image that xorriso and genisoimage build of these units' files.
ImageSize discImageSize(const Catalogue &catalogue, std::span<const int> units);
