// The size of the ISO 9660 image with Rock Ridge and Joliet that `xorriso -as mkisofs -r -J`
// and `genisoimage -r -J` build of a list of files: never below either real image.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct ImageEntry {
    std::string_view path;       // on the disc: names joined by '/', without a leading '/'
    std::int64_t size = 0;       // bytes of data, 0 for a symbolic link
    std::string_view linkTarget; // not empty exactly for a symbolic link stored as a link
    std::uint64_t dataKey = 0;   // entries with the same key other than 0 store their data once
};

struct ImageSize {
    std::int64_t xorriso = 0;
    // None where genisoimage does not build the image: a file above 4 GiB - 1 (it needs
    // -iso-level 3, whose extents only xorriso writes), two names of a folder alike in their
    // first 64 characters. Counted where it may build it: a name beyond the BMP it takes unless
    // its sort compares it with another name of its folder as far as that character. A name
    // ending in '\' is counted: its graft point cannot be written for genisoimage, but a link
    // folder holding it can be given instead.
    std::optional<std::int64_t> genisoimage;
    // Folders 8 levels deep: genisoimage refuses the graft-point list, and builds this image
    // from the disc's link folder, those folders moved into "rr_moved".
    bool genisoimageFromFolderOnly = false;

    std::int64_t bytes() const { return genisoimage ? std::max(xorriso, *genisoimage) : xorriso; }
};

// Folders are those the paths pass through; entries need not be sorted.
ImageSize isoImageSize(std::span<const ImageEntry> entries);

// What every image takes before any file (its descriptors, tables, root folders and padding),
// and the least an entry adds to it: its data in whole sectors (when `withData`) and its own
// records in both trees. For every list, least overhead + the entries' least bytes <= its size.
std::int64_t isoLeastOverhead();
std::int64_t isoEntryLeastBytes(const ImageEntry &entry, bool withData);
