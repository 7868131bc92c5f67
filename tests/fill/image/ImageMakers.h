// The real image makers run on a list of files: the size of the image each would build.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ListedFile {
    std::string pathOnDisc;
    std::string source;
};

struct MadeSizes {
    std::optional<std::int64_t> xorriso; // none when the maker failed
    std::optional<std::int64_t> genisoimage;
    std::string errors; // xorriso's, when it failed
};

// `xorriso -as mkisofs -r -J` and `genisoimage -r -J` with -print-size on a graft-point list
// written to `listPath`; `-iso-level 3` for xorriso when `level3` (genisoimage has none that
// works).
MadeSizes makersPrintSize(const std::vector<ListedFile> &files, const std::string &listPath, bool level3);

// `genisoimage -r -J -print-size FOLDER`: the image it builds of a folder, which it takes however
// deep (moving the deepest folders into "rr_moved"); none when it failed.
std::optional<std::int64_t> genisoimageFolderSize(const std::string &folder);

// Whether a name holds a character beyond the BMP or bytes that are not UTF-8: genisoimage stops
// at such a name when its sort compares it with another as far as that character.
bool beyondGenisoimageNames(const std::string &name);

// The standard output of a program run with `arguments`, its errors appended to `errors` (and
// " failed" when it did not exit with 0), its exit status in `status` when given.
std::string runProgram(const std::vector<std::string> &arguments, std::string &errors, int *status = nullptr);

// A graft-point list line's part: '\' and '=' escaped by a '\'.
std::string graftEscaped(const std::string &path);
