// The layout rules of an ISO 9660 image with Rock Ridge and Joliet as `xorriso -as mkisofs -r -J`
// (libisofs) and `genisoimage -r -J` write it, each figure measured on images the two makers
// built. Where a maker's choice depends on more than this model keeps (its name mangling, the
// order of records), the rule gives the most that choice can take, so a size never comes out
// below the real image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace iso {

enum class Maker { xorriso, genisoimage };

constexpr std::int64_t sectorSize = 2048; // ECMA-119 logical block: everything is laid in these
// A file's data is one extent at most this long; larger files take several (ISO level 3, which
// only xorriso writes properly: genisoimage stores such a file with a shrunk size).
constexpr std::int64_t largestExtent = 0xFFFFF800;
constexpr std::int64_t largestLevel1File = 0xFFFFFFFF; // larger needs -iso-level 3

// What one directory entry adds to its folder's extent and to the continuation area laid in
// whole sectors after the folder's extent.
struct RecordSpace {
    int record = 0;       // bytes in the folder's extent; records never cross a sector
    int continuation = 0; // Rock Ridge bytes moved to a continuation area (SUSP CE)
};

struct EntryName {
    std::string_view name; // the Rock Ridge name: the bytes of the name on the disc
    int isoLength = 0;     // length of the ISO 9660 identifier, version ";1" included
    int linkBytes = 0;     // the Rock Ridge SL entries of a symbolic link, 0 otherwise
    int relocation = 0;    // genisoimage's CL or RE entry of a relocated folder, 0 otherwise
};

// A record in the ISO tree with its Rock Ridge entries.
RecordSpace isoRecord(Maker maker, const EntryName &entry);
// The "." and ".." records of a folder; the root's "." also holds SP and the CE of the ER entry.
int isoDotRecords(Maker maker, bool root);
// A record in the Joliet tree of a name of `units` UTF-16 units.
int jolietRecord(int units);
constexpr int jolietDotRecords = 2 * 34; // "." and "..": 33 bytes and a one-byte identifier

// The bytes of the SL entries for a link to `target`.
int symbolicLinkBytes(std::string_view target);
// The ISO 9660 identifier's length of a file or folder named `name`, at ISO level 1 or 3. A name
// that collides with another in its folder after the maker's mapping takes the longest
// identifier, since the makers lengthen or replace it to tell them apart.
int isoIdentifierLength(std::string_view name, bool folder, bool level3, bool collides);
// The mapped identifier two names of a folder collide on, as `maker` maps names (upper case,
// one '_' per byte or per character outside [A-Z0-9_], truncated), written to `key`, which has
// room for longestCollisionKey bytes; returns its length.
constexpr std::size_t longestCollisionKey = 31; // a level 3 identifier without its version
std::size_t isoCollisionKey(Maker maker, std::string_view name, bool level3, char *key);
// Most names are ASCII: one unit and one identifier character a byte, mapped alike by both
// makers.
bool asciiName(std::string_view name);
// Joliet keeps at most 64 UTF-16 units of a name (65 with a dot, as xorriso does): their
// count, and the bytes of the name the first 64 come from. Both makers keep to it without
// -joliet-long.
constexpr int longestJolietName = 64;
int jolietUnits(std::string_view name);
std::string_view jolietName(std::string_view name);

// A path table entry of a folder whose identifier is `length` bytes.
int pathTableEntry(int length);
constexpr int rootPathTableEntry = 10; // 8 bytes and the root's one-byte identifier, padded

// The most sectors records of these lengths take, laid in any order, none across a sector.
// Reorders `lengths`.
std::int64_t sectorsHolding(std::span<int> lengths);

// The sectors before, between and after the trees that depend on no file.
struct FixedAreas {
    int beforeTrees = 0;     // system area and volume descriptors
    int pathTableCopies = 0; // sectors laid per sector of path table, per tree
    int afterTrees = 0;      // between the last table and the first file's data
    int leastFirstData = 0;  // the first file's data never starts below this sector
    int padding = 0;         // zeros after the last file
    bool extensionSector;    // the ER entry in a sector of its own, not the root's CE area
    bool jolietHasLinks;     // symbolic links listed in the Joliet tree
    // Entries whose Joliet path is longer are left out, with all below them; 0: none. The path
    // is counted in bytes as xorriso counts it: 1 for the root, and for each name 1 for its
    // '/' and 2 a UTF-16 unit.
    int jolietLongestPath;
};
FixedAreas fixedAreas(Maker maker);

// genisoimage, given a folder (not a graft-point list, which it refuses), moves each folder that
// would lie deeper than this below the root into a folder "rr_moved" in the root, where its ISO
// 9660 depth starts again at 2. The moved folder's old place keeps a record with a CL entry, its
// record in "rr_moved" has an RE entry and its ".." a PL entry; the Joliet tree is not moved.
constexpr int genisoimageDeepestFolder = 7;
constexpr std::string_view relocationFolder = "rr_moved";
constexpr int childLinkEntry = 12;  // CL
constexpr int relocatedEntry = 4;   // RE
constexpr int parentLinkEntry = 12; // PL

// The ER entry naming the Rock Ridge extension, in the root's continuation area.
constexpr int extensionReference = 237;

} // namespace iso
