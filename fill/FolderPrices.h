// The folders of the discs' images and about what each adds to an image that holds nothing in
// it yet, priced by the image model itself so that its rules carry over.
#pragma once

#include "fill/Catalogue.h"
#include "fill/DiscSpace.h"

// Each folder's price is what the image of one empty file in it takes beyond the image of one
// in its parent folder: its records in both trees, its own sectors and its path table entries.
FolderPrices isoFolderPrices(const Catalogue &catalogue);
