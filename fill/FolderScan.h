// The files zepu-fill chooses among: every file at the given paths and below them, grouped into
// the units that go on a disc whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One entry of the plan with what the disc image stores for it: an image maker given the
// graft point `discPath()=path` stores exactly this entry.
struct ScannedFile {
    std::string path;            // where it is read: the given path joined with the names below it, byte for byte
    std::int64_t size = 0;       // bytes of data the disc stores for it: the file's length; 0 for a symbolic link
                                 // kept as a link
    std::string linkTarget{};    // non-empty exactly when it is a symbolic link stored as a link: its target
    std::uint64_t device = 0;    // with inode, the file's identity: names that share it share their data on a
    std::uint64_t inode = 0;     // disc, as the image makers store it once; 0/0 when unknown (--sizes-from)
    std::uint32_t linkCount = 1; // hard links of the file (st_nlink)
    std::uint32_t root = 0;      // the entry of Catalogue::roots it was found under
    std::size_t discPathAt = 0;  // where in `path` its path on the disc begins
    // Its path below the disc's root, as the image makers' graft points name it: the path below
    // the given folder, or a given file's own name.
    std::string_view discPath() const { return std::string_view(path).substr(discPathAt); }
};

struct Unit {
    std::string path;  // the folder kept together, or the file itself
    int firstFile = 0; // its files are files[firstFile, firstFile + fileCount)
    int fileCount = 0;
};

struct Catalogue {
    std::vector<std::string> roots; // the given paths, in order: what each file's discPath() lies below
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
