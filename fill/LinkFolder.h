// DIR/disc-N/ holding a disc's files at their paths on the disc, so that any burner, cp -a or
// rsync can take one folder per disc.
#pragma once

#include "fill/FolderScan.h"

#include <string>
#include <vector>

// The folder of disc `number` in `dir`.
std::string linkFolderName(const std::string &dir, int number);

// Whether an existing folder may be replaced: nothing in it would be lost, as it holds only
// folders, symbolic links and files with another hard link. Otherwise the first path that
// would be lost.
std::string firstLosableFile(const std::string &folder);

// Builds the folder of `units` under a temporary name in `dir` (made if missing) and renames
// it whole into place: hard links to the files, or symbolic links to them where `symbolic` or
// where the file lies on another file system; a symbolic link stored as a link is made again
// with its target. An existing folder of that name is removed first when `replace`. A one-line
// reason when it failed; nothing is left of the new folder then, and the source files are
// never touched.
std::string makeLinkFolder(const std::string &dir, int number, const Catalogue &catalogue,
                           const std::vector<int> &units, bool symbolic, bool replace);
