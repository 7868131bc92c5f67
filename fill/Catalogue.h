// The files zepu-fill chooses among and the units they go on a disc in. A path is kept as its
// folder's part, once for all the files of that folder, and the file's own name: a million
// files cost their names' bytes, not a million copies of their folders' paths.
#pragma once

#include "fill/PathStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the files of one folder share: their paths up to their names, and where their paths on
// the disc begin.
struct PathFolder {
    std::string_view prefix;      // kept in Catalogue::paths: up to and including the last '/' before the names
    std::uint32_t root = 0;       // the entry of Catalogue::roots its files were found under
    std::uint32_t discPathAt = 0; // where in a file's path its path on the disc begins
};

// One entry of the plan with what the disc image stores for it: an image maker given the
// graft point `discPath(file)=path(file)` stores exactly this entry.
struct ScannedFile {
    const char *name = nullptr; // kept in Catalogue::paths: the path after its folder's prefix
    std::uint32_t nameLength = 0;
    std::uint32_t folder = 0; // the entry of Catalogue::folders
    std::int64_t size = 0;    // bytes of data the disc stores for it: the file's length; 0 for a symbolic link
                              // kept as a link
    std::uint32_t linkTargetLength = 0; // a symbolic link stored as a link keeps its target right after its name
    // Names of one file (same device and inode) share their data on a disc, as the image makers
    // store it once: each has the number (index + 1) of the first of them. 0 for a symbolic link
    // kept as a link and where the identity is unknown (--sizes-from): these share nothing.
    std::uint32_t dataKey = 0;

    std::string_view ownName() const { return {name, nameLength}; }
    // Non-empty exactly when it is a symbolic link stored as a link.
    std::string_view linkTarget() const { return {name + nameLength, linkTargetLength}; }
};

struct Unit {
    int firstFile = 0; // its files are files[firstFile, firstFile + fileCount)
    int fileCount = 0;
    // Its path, the folder kept together or the file itself, is the first file's path cut to this
    // length; 0 for a list kept together whole, which its root names.
    std::uint32_t pathLength = 0;
};

struct Catalogue {
    std::vector<std::string> roots;  // the given paths and lists, in order: what each file's discPath() lies below
    PathStore paths;                 // the text of the folders' prefixes, the files' names and link targets
    std::vector<PathFolder> folders; // in the order their files were added
    std::vector<ScannedFile> files;  // given paths in order, each folder's names sorted bytewise; then each
                                     // list's names, sorted the same way by their paths on the disc
    std::vector<Unit> units;         // in the same order
    int readablePaths = 0;           // given paths and lists that could be read, at least in part
    std::int64_t passedOver = 0;     // folders and files that could not be read
    std::int64_t specialFiles = 0;   // FIFOs, sockets and devices: no data to put on a disc
    std::int64_t pathsTaken = 0;     // files not placed: their paths on a disc are taken by files added before

    // Adds a file read at `path` below `roots[root]`, its path on the disc beginning at
    // `discPathAt`; a link kept as a link brings its target. Its folder's prefix is shared with
    // the file added before where both have the same.
    ScannedFile &add(std::string_view path, std::int64_t size, std::uint32_t root, std::size_t discPathAt,
                     std::string_view linkTarget = {});

    const PathFolder &folderOf(const ScannedFile &file) const { return folders[file.folder]; }
    // Where it is read: the given path joined with the names below it, byte for byte.
    std::string path(const ScannedFile &file) const;
    // Its path below the disc's root, as the image makers' graft points name it: the path below
    // the given folder, or a given file's own name.
    std::string discPath(const ScannedFile &file) const;
    std::string unitPath(const Unit &unit) const;
};
