// Catalogues of a disc's files for the image makers: graft-point lists as
// `xorriso -as mkisofs -graft-points -path-list` and `genisoimage -graft-points -path-list`
// read them, or the source paths one a line or each ended by a NUL.
#pragma once

#include "fill/FolderScan.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

enum class CatalogueForm { graft, paths, null };

// The catalogue's file name for disc `number`: every "%d" of `pattern` replaced by it.
std::string catalogueName(std::string_view pattern, int number);

// The first file of `units` whose name `form` cannot hold (a newline in a line-based list), as
// the path it is read from; none when every name fits.
std::optional<std::string> unlistableFile(const Catalogue &catalogue, const std::vector<int> &units,
                                          CatalogueForm form);

// The catalogue of `units`: for graft, "path-on-disc=source" per line with '\' and '=' escaped
// by a '\'.
void writeCatalogue(std::ostream &out, const Catalogue &catalogue, const std::vector<int> &units, CatalogueForm form);
