// Names that genisoimage cannot put in one Joliet tree: without -joliet-long it keeps 64
// characters of a name and refuses a folder whose names are alike in those (xorriso tells
// them apart). Such a disc is still planned; what it needs is said.
#pragma once

#include "fill/Catalogue.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The first two paths on the disc of `units` (catalogue unit indices) whose last names, in one
// folder, are alike in their first 64 characters; the files' paths and the folders above them.
std::optional<std::pair<std::string, std::string>> jolietAlikeNames(const Catalogue &catalogue,
                                                                    const std::vector<int> &units);
