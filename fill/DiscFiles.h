// The only files zepu-fill writes, and only when asked: a catalogue per disc and a folder of
// links per disc. Everything is checked before the search and again before the first write,
// so that a refusal leaves nothing behind.
#pragma once

#include "fill/DiscCatalogue.h"
#include "fill/DiscPlan.h"
#include "fill/FolderScan.h"
#include "fill/LinkFolder.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct DiscFilesRequest {
    std::optional<std::string> catalogue; // the name, "%d" standing for the disc's number
    CatalogueForm form = CatalogueForm::graft;
    std::optional<std::string> linkDir;
    bool symbolic = false;    // symbolic links in the link folders, never hard ones
    bool followLinks = false; // the files were read through the links that name them
    bool sizesListed = false; // some files come from --sizes-from: they are not here to link
    bool replace = false;     // over existing catalogues and link folders that lose nothing
    int onlyDisc = 0;         // 0: every disc
};

// Files that exist where a catalogue goes and that --force may replace, by device and inode.
using ReplaceableFiles = std::set<std::pair<std::uint64_t, std::uint64_t>>;

struct DiscFilesCheck {
    std::string refusal; // one line: why the files asked for cannot be written; empty when they can
    ReplaceableFiles replaceable;
};

// Checks the files asked for before the search, for every disc the plan can have (`discsAsked`,
// 0 for as many as it takes, and never more than the units), with every file read. An existing
// catalogue is refused without `replace`, and with it unless it is a regular file other than
// every file and list read; an existing link folder without `replace`, and with it when
// replacing it would lose a file.
DiscFilesCheck checkDiscFilesBeforeSearch(const DiscFilesRequest &request, const Catalogue &catalogue, int discsAsked);
// The same for the discs `plan` has, whose files must also fit the catalogue's form.
DiscFilesCheck checkDiscFiles(const DiscFilesRequest &request, const Catalogue &catalogue, const DiscPlan &plan);

struct WrittenDiscFiles {
    int status = 0;        // 0, or 1 when a write failed (its reason went to `warn`)
    bool cutShort = false; // `keepGoing` said no before every file was begun
};

// Writes what `request` asks for of the plan's discs, as `check` allowed (replacing only the
// catalogues it found replaceable, should they still be the same files). All catalogues are
// written, each whole, before the first link folder. `keepGoing` is asked before each
// catalogue and link folder is begun: after a no, the catalogues written so far are removed
// unless all were, and no further link folder is begun.
WrittenDiscFiles writeDiscFiles(const DiscFilesRequest &request, const DiscFilesCheck &check,
                                const Catalogue &catalogue, const DiscPlan &plan,
                                const std::function<void(const std::string &)> &warn,
                                const std::function<bool()> &keepGoing);
