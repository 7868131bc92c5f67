// The scan that finds the files zepu-fill chooses among: every file at the given paths and below
// them, grouped into the units that go on a disc whole.
#pragma once

#include "fill/Catalogue.h"
#include "fill/ExcludePattern.h"
#include "fill/FileList.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScanRules {
    std::optional<int> maxDepth;            // folder levels read below a given folder
    std::optional<int> keepTogether;        // folders this many levels below a given one are units
    bool followLinks = false;               // a link counts as what it names, and leads into folders
    std::vector<ExcludePattern> excluded{}; // entries left out, by their paths below the given folder
    std::function<bool()> keepGoing{};      // asked before each entry; false ends the scan at once
    // Whether the entry `name` of the folder of these device and inode numbers is one of the
    // program's own outputs, which a folder read never holds.
    std::function<bool(std::uint64_t device, std::uint64_t inode, std::string_view name)> isOutput{};
};

// Folders are read depth-first by handle (a folder swapped for a link is never followed out of
// the tree), every name in them but "." and "..", hidden ones too, each folder's names in
// bytewise order. A folder is read once however often it is reached: through two given paths, a
// bind mount, or with `followLinks` a link, so link cycles end. A link is kept as a link unless
// `followLinks`; followed, one that names nothing is passed over as not readable. A given path
// that is a link to a folder is read as that folder. Files of size 0 are kept: they belong to
// the folder. Hard links to one file in the same unit share its data: the later ones have size 0.
// Listed names (--files-from) are files as they are now; folders among them are passed over.
// Listed sizes (--sizes-from) are taken as they are; a name that is a folder of another is
// passed over as that folder's total. What cannot be read, and special files, are reported
// through `warn` (one line each, no program name; past a few, a line with the count) and passed
// over.
Catalogue scanFiles(const std::vector<std::string> &paths, const std::vector<FileList> &lists, const ScanRules &rules,
                    const std::function<void(const std::string &)> &warn);
