// DIR/disc-N/ holding a disc's files at their paths on the disc, so that any burner, cp -a or
// rsync can take one folder per disc.
#pragma once

#include "fill/FolderScan.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The folder of disc `number` in `dir`.
std::string linkFolderName(const std::string &dir, int number);

// Whether `name`, an entry of a link folder's `dir`, is one zepu-fill makes there: a disc's
// folder, or one being built or replaced.
bool isLinkFolderEntry(std::string_view name);

// For the scan (ScanRules::isOutput): whether an entry is such a folder in `dir`, as `dir` is
// now; nothing is when it does not exist.
std::function<bool(std::uint64_t device, std::uint64_t inode, std::string_view name)>
linkFolderEntries(const std::string &dir);

struct LinkFolderRequest {
    bool symbolic = false;    // symbolic links to the files, never hard ones
    bool followLinks = false; // the files were read through symbolic links in their place
    bool replace = false;     // over an existing folder that loses nothing
};

// Builds the folder of `units` under a temporary name in `dir` (made if missing) and renames
// it whole into place: hard links to the files, or symbolic links to them where `symbolic` or
// where the file lies on another file system; a symbolic link stored as a link is made again
// with its target. Each file is opened first and the very file opened is linked: one that is
// no longer a regular file (a link put in its place, unless links are followed) is refused. An
// existing folder of that name is replaced when `replace` and it loses nothing
// (replaceFolder). Folders and files take the modes the umask leaves. A one-line reason when
// it failed; nothing is left of the new folder then, and the source files are never touched.
std::string makeLinkFolder(const std::string &dir, int number, const Catalogue &catalogue,
                           const std::vector<int> &units, const LinkFolderRequest &request);
