// The files zepu-fill chooses among: every file at the given paths and below them, grouped into
// the units that go on a disc whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ScannedFile {
    std::string path;      // the given path joined with the names below it, byte for byte
    std::int64_t size = 0; // a link to a file has its target's size
};

struct Unit {
    std::string path;  // the folder kept together, or the file itself
    int firstFile = 0; // its files are files[firstFile, firstFile + fileCount)
    int fileCount = 0;
};

struct Catalogue {
    std::vector<ScannedFile> files; // given paths in order, each folder's names sorted bytewise
    std::vector<Unit> units;        // in the same order
    int readablePaths = 0;          // given paths that could be read
};

struct ScanRules {
    std::optional<int> maxDepth;     // folder levels read below a given folder
    std::optional<int> keepTogether; // folders this many levels below a given one are units
};

// Folders are read depth-first with every name in them except "." and "..", hidden ones too;
// links to folders are never entered, dangling links are passed over. A folder or path that
// cannot be read is reported through `warn` (one line, no program name) and passed over.
// A link given as a path is followed. Files of size 0 are kept: they belong to the folder.
Catalogue scanPaths(const std::vector<std::string> &paths, const ScanRules &rules,
                    const std::function<void(const std::string &)> &warn);
