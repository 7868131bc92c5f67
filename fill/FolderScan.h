// The files zepu-fill chooses among: every file at the given paths and below them, grouped into
// the units that go on a disc whole.
#pragma once

#include "fill/ExcludePattern.h"
#include "fill/FileList.h"
#include "fill/PathStore.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of the plan with what the disc image stores for it: an image maker given the
// graft point `discPath()=path` stores exactly this entry.
struct ScannedFile {
    std::string_view path;        // where it is read, kept in Catalogue::paths: the given path joined with the names
                                  // below it, byte for byte
    std::int64_t size = 0;        // bytes of data the disc stores for it: the file's length; 0 for a symbolic link
                                  // kept as a link
    std::uint32_t root = 0;       // the entry of Catalogue::roots it was found under
    std::uint32_t discPathAt = 0; // where in `path` its path on the disc begins
    std::uint32_t linkTargetLength = 0; // a symbolic link stored as a link keeps its target right after `path`
    // Names of one file (same device and inode) share their data on a disc, as the image makers
    // store it once: each has the number (index + 1) of the first of them. 0 for a symbolic link
    // kept as a link and where the identity is unknown (--sizes-from): these share nothing.
    std::uint32_t dataKey = 0;
    // Its path below the disc's root, as the image makers' graft points name it: the path below
    // the given folder, or a given file's own name.
    std::string_view discPath() const { return path.substr(discPathAt); }
    // Non-empty exactly when it is a symbolic link stored as a link.
    std::string_view linkTarget() const { return {path.data() + path.size(), linkTargetLength}; }
};

struct Unit {
    int firstFile = 0; // its files are files[firstFile, firstFile + fileCount)
    int fileCount = 0;
    // Its path, the folder kept together or the file itself, is the first file's path cut to this
    // length; 0 for a list kept together whole, which its root names.
    std::uint32_t pathLength = 0;
};

struct Catalogue {
    std::vector<std::string> roots; // the given paths and lists, in order: what each file's discPath() lies below
    PathStore paths;                // the text of the files' paths and link targets
    std::vector<ScannedFile> files; // given paths in order, each folder's names sorted bytewise; then each
                                    // list's names, sorted the same way by their paths on the disc
    std::vector<Unit> units;        // in the same order
    int readablePaths = 0;          // given paths and lists that could be read, at least in part
    std::int64_t passedOver = 0;    // folders and files that could not be read
    std::int64_t specialFiles = 0;  // FIFOs, sockets and devices: no data to put on a disc

    std::string_view unitPath(const Unit &unit) const
    {
        const ScannedFile &first = files[std::size_t(unit.firstFile)];
        return unit.pathLength == 0 ? std::string_view(roots[first.root]) : first.path.substr(0, unit.pathLength);
    }
};

struct ScanRules {
    std::optional<int> maxDepth;            // folder levels read below a given folder
    std::optional<int> keepTogether;        // folders this many levels below a given one are units
    bool followLinks = false;               // a link counts as what it names, and leads into folders
    std::vector<ExcludePattern> excluded{}; // entries left out, by their paths below the given folder
    std::function<bool()> keepGoing{};      // asked before each entry; false ends the scan at once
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
