// The figures below were read off images that xorriso 1.5.4 and genisoimage 1.1.11 wrote (their
// directory records, SUSP entries and sector map) and checked against their -print-size.
#include "fill/image/IsoRules.h"

#include "platform/Utf8Sequence.h"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>

namespace iso {

namespace {

constexpr int recordBase = 33;        // ECMA-119 directory record before its identifier
constexpr int largestRecord = 254;    // a record's length is one byte, kept even
constexpr int posixAttributes = 36;   // PX: mode, links, owner, group, serial number
constexpr int timestamps = 26;        // TF: modification, access and attribute change
constexpr int nameHeader = 5;         // NM: SUSP header and flags before the name's bytes
constexpr int continuationEntry = 28; // CE: where the rest of a record's entries went
constexpr int suspIndicator = 7;      // SP in the root's "." record
constexpr int rockRidgeFlags = 5;     // RR: genisoimage's entry naming the others in the record
constexpr int linkHeader = 5;         // SL: SUSP header and flags
constexpr int linkPayload = 250;      // SL component bytes one entry holds (255 less its header)
// genisoimage keeps a record's SUSP entries, a CE included, within this many bytes.
constexpr int genisoimageEntriesInRecord = 184;
// ISO 9660 identifiers: level 1 is 8.3 and a folder of 8, level 3 31 bytes either way; files
// get the version ";1".
constexpr int level1Stem = 8;
constexpr int level1Extension = 3;
constexpr int level3Name = 31;
constexpr int versionSuffix = 2;

int even(int length)
{
    return length + (length & 1);
}

int identifierRecord(int isoLength)
{
    return recordBase + isoLength + (isoLength % 2 == 0 ? 1 : 0); // padded to an even offset
}

struct Split {
    std::string_view stem;
    std::string_view extension;
};

// The extension is what follows the last dot, unless that dot starts the name.
Split splitName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {name, {}};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

int clamp(std::size_t length, int most)
{
    return static_cast<int>(std::min<std::size_t>(length, static_cast<std::size_t>(most)));
}

// Each byte as an identifier keeps it: upper case, [A-Z0-9_] as they are, '_' for the rest.
constexpr std::array<char, 256> identifierBytes = [] {
    std::array<char, 256> mapped{};
    for (std::size_t c = 0; c < mapped.size(); ++c) {
        if (c >= 'a' && c <= 'z')
            mapped[c] = static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            mapped[c] = static_cast<char>(c);
        else
            mapped[c] = '_';
    }
    return mapped;
}();

// Upper case, with one '_' per byte (genisoimage) or per character (xorriso) outside [A-Z0-9_],
// and dots too: the extension's dot is put back by the caller. At most `most` characters are
// written to `out`; returns how many.
std::size_t mapInto(char *out, Maker maker, std::string_view part, std::size_t most)
{
    std::size_t written = 0;
    for (; !part.empty() && written < most; ++written) {
        const auto c = static_cast<unsigned char>(part[0]);
        std::size_t length = 1;
        if (c >= 0x80 && maker == Maker::xorriso)
            length = std::max<std::size_t>(platform::utf8SequenceLength(part), 1);
        out[written] = identifierBytes[c];
        part.remove_prefix(length);
    }
    return written;
}

// The bytes of a UTF-8 sequence at the start of `name`, with the ASCII ones answered at once.
std::size_t sequenceLength(std::string_view name)
{
    return static_cast<unsigned char>(name[0]) < 0x80 ? 1 : platform::utf8SequenceLength(name);
}

} // namespace

RecordSpace isoRecord(Maker maker, const EntryName &entry)
{
    const int base = identifierRecord(entry.isoLength);
    const int name = nameHeader + static_cast<int>(entry.name.size());
    if (maker == Maker::xorriso) {
        // PX, TF, NM, SL; what does not fit goes to a continuation area, the name split so that
        // the record is full.
        const int full = base + posixAttributes + timestamps + name + entry.linkBytes;
        if (full <= largestRecord)
            return {even(full), 0};
        const int nameRoom = largestRecord - base - posixAttributes - timestamps - continuationEntry;
        int continuation = entry.linkBytes + (entry.linkBytes > 0 ? linkHeader : 0);
        if (name > nameRoom)
            continuation += name - std::max(nameRoom - nameHeader, 0);
        return {largestRecord, even(continuation)};
    }
    // RR, NM, PX, SL, TF, CL or RE, in this order, each while it and a CE after it fit in the
    // record's share; NM and SL are split to fill it, and from the first entry that does not fit
    // all go on in the continuation area. The record is taken at its longest, since genisoimage
    // may still fit a later entry after one that did not.
    const int full = rockRidgeFlags + name + posixAttributes + entry.linkBytes + timestamps + entry.relocation;
    if (full + continuationEntry <= genisoimageEntriesInRecord)
        return {even(base + full), 0};
    const int room = genisoimageEntriesInRecord - continuationEntry;
    int used = rockRidgeFlags;
    int continuation = 0;
    bool overflowing = false;
    const auto place = [&](int bytes, bool splits, int header) {
        if (bytes == 0)
            return;
        if (!overflowing && used + bytes <= room) {
            used += bytes;
            return;
        }
        const int inRecord = !overflowing && splits && room - used > header ? room - used : 0;
        used += inRecord;
        continuation += even(bytes - inRecord + (inRecord > 0 ? header : 0));
        overflowing = true;
    };
    place(name, true, nameHeader);
    place(posixAttributes, false, 0);
    place(entry.linkBytes, true, linkHeader);
    place(timestamps, false, 0);
    place(entry.relocation, false, 0);
    return {even(base + genisoimageEntriesInRecord), continuation};
}

int isoDotRecords(Maker maker, bool root)
{
    const int rockRidge = posixAttributes + timestamps + (maker == Maker::genisoimage ? rockRidgeFlags : 0);
    const int dot = recordBase + 1 + rockRidge + (root ? suspIndicator + continuationEntry : 0);
    return even(dot) + even(recordBase + 1 + rockRidge);
}

int jolietRecord(int units)
{
    return recordBase + 2 * units + 1; // UCS-2 names are even, so the pad byte always follows
}

int symbolicLinkBytes(std::string_view target)
{
    // Each component takes 2 bytes and its name; "/", "." and ".." take the 2 bytes alone.
    int components = 0;
    if (target.starts_with('/'))
        components += 2;
    std::size_t start = 0;
    while (start <= target.size()) {
        const std::size_t end = std::min(target.find('/', start), target.size());
        const std::string_view part = target.substr(start, end - start);
        if (!part.empty())
            components += 2 + ((part == "." || part == "..") ? 0 : static_cast<int>(part.size()));
        start = end + 1;
    }
    const int entries = std::max(1, (components + linkPayload - 1) / linkPayload);
    return components + entries * linkHeader;
}

int isoIdentifierLength(std::string_view name, bool folder, bool level3, bool collides)
{
    // A folder's identifier is a file's without the version; at level 1 it keeps an extension of
    // three after a stem of eight, as a file's does ("DIR_WITH.DOT").
    const int version = folder ? 0 : versionSuffix;
    if (collides)
        return (level3 ? level3Name : level1Stem + 1 + level1Extension) + version;
    const Split split = splitName(name);
    if (level3)
        return clamp(split.stem.size() + 1 + split.extension.size(), level3Name) + version;
    if (folder && split.extension.empty())
        return clamp(name.size(), level1Stem);
    return clamp(split.stem.size(), level1Stem) + 1 + clamp(split.extension.size(), level1Extension) + version;
}

std::size_t isoCollisionKey(Maker maker, std::string_view name, bool level3, char *key)
{
    static_assert(longestCollisionKey == level3Name);
    const Split split = splitName(name);
    const std::size_t longest = level3 ? level3Name : level1Stem + 1 + level1Extension;
    std::size_t length = mapInto(key, maker, split.stem, level3 ? level3Name - 1 : level1Stem);
    key[length++] = '.'; // the dot after the stem stays
    length += mapInto(key + length, maker, split.extension, level3 ? longest - length : level1Extension);
    return length;
}

bool asciiName(std::string_view name)
{
    unsigned char high = 0;
    for (const char c : name)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

int jolietUnits(std::string_view name)
{
    // xorriso counts the 64 without the dot before the extension it keeps.
    const int longest = longestJolietName + (name.find('.') != std::string_view::npos ? 1 : 0);
    if (asciiName(name))
        return clamp(name.size(), longest);
    int units = 0;
    while (!name.empty() && units < longest) {
        const std::size_t length = sequenceLength(name);
        units += length == 4 ? 2 : 1; // beyond the BMP: a surrogate pair
        name.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return std::min(units, longest);
}

std::string_view jolietName(std::string_view name)
{
    if (asciiName(name))
        return name.substr(0, longestJolietName);
    std::size_t end = 0;
    for (int units = 0; end < name.size() && units < longestJolietName; ++units)
        end += std::max<std::size_t>(sequenceLength(name.substr(end)), 1);
    return name.substr(0, end);
}

int pathTableEntry(int length)
{
    return 8 + length + (length & 1);
}

std::int64_t sectorsHolding(std::span<int> lengths)
{
    // Laid in order, a sector is closed only when the next record does not fit, so each closed
    // sector and the record after it exceed a sector. Summed over the first k - 1 sectors, with
    // the records that opened sectors 2 .. k - 1 at most the longest ones: a layout of k sectors
    // needs total + the k - 2 longest > (k - 1) * sector.
    const std::int64_t total = std::accumulate(lengths.begin(), lengths.end(), std::int64_t{0});
    // Only the longest few are read: they are sorted, more of them only once they are needed.
    std::size_t sorted = 0;
    const auto longestAt = [&](std::int64_t at) {
        const auto index = static_cast<std::size_t>(at);
        if (index >= sorted) {
            sorted = std::min(lengths.size(), 2 * index + 16);
            std::partial_sort(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(sorted), lengths.end(),
                              std::greater<>());
        }
        return lengths[index];
    };
    std::int64_t sectors = std::max<std::int64_t>(1, (total + sectorSize - 1) / sectorSize);
    std::int64_t longest = 0; // the sectors - 1 longest records
    for (std::int64_t at = 0; at < sectors - 1 && at < static_cast<std::int64_t>(lengths.size()); ++at)
        longest += longestAt(at);
    while (total + longest > sectors * sectorSize) {
        if (sectors - 1 < static_cast<std::int64_t>(lengths.size()))
            longest += longestAt(sectors - 1);
        ++sectors;
    }
    return sectors;
}

FixedAreas fixedAreas(Maker maker)
{
    if (maker == Maker::xorriso) {
        // 16 system sectors, the primary and Joliet descriptors and the terminator; each table
        // once in each byte order; one sector after the tables; the first file at sector 33
        // at the earliest; 300 KiB of padding (-pad is the default); the ER entry in the root's
        // continuation area; links left out of the Joliet tree, and entries whose Joliet path
        // passes 240 bytes, with all below them.
        return {19, 2, 1, 33, 150, false, false, 240};
    }
    // As above and genisoimage's own version sector after the terminator; each table's room
    // taken twice in each byte order (an optional copy it leaves empty); the ER entry in a
    // sector of its own; links in the Joliet tree.
    return {20, 4, 0, 0, 150, true, true, 0};
}

} // namespace iso
