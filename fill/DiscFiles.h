// The only files zepu-fill writes, and only when asked: a catalogue per disc and a folder of
// links per disc.
#pragma once

#include "fill/DiscCatalogue.h"
#include "fill/DiscPlan.h"
#include "fill/FolderScan.h"

#include <functional>
#include <optional>
#include <string>

struct DiscFilesRequest {
    std::optional<std::string> catalogue; // the name, "%d" standing for the disc's number
    CatalogueForm form = CatalogueForm::graft;
    std::optional<std::string> linkDir;
    bool symbolic = false; // symbolic links in the link folders, never hard ones
    bool replace = false;  // over existing catalogues and link folders
    int onlyDisc = 0;      // 0: every disc
};

// Writes what `request` asks for of the plan's discs; each problem goes to `warn` as one line.
// 0, 1 when a write failed, 2 when a name cannot be listed or a file or folder exists; nothing
// is written when a name cannot be listed or something is in the way.
int writeDiscFiles(const DiscFilesRequest &request, const Catalogue &catalogue, const DiscPlan &plan,
                   const std::function<void(const std::string &)> &warn);
