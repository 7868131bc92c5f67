// The image laid out as the makers lay it: the folders the paths pass through, each folder's
// records in both trees, continuation areas, path tables and data; the rules are in IsoRules.
#include "fill/image/IsoImageSize.h"

#include "fill/image/IsoRules.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace iso;

namespace {

std::string_view lastName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The folders the paths pass through, [0] the root, parents before their children. Each
// folder's subfolders and files lie in flat lists, a range a folder, so that a disc of files
// from many folders takes a few allocations, not a few per folder.
struct Tree {
    std::vector<std::string_view> folderNames; // the root's is empty
    std::vector<int> folderUnits;              // the Joliet units of each folder's name
    std::vector<int> parents;                  // -1 for the root
    std::vector<int> subfolderStart;           // folder f's subfolders: subfolders[start[f] .. start[f + 1])
    std::vector<int> subfolders;
    std::vector<int> fileStart; // folder f's files (entry indices): files[start[f] .. start[f + 1])
    std::vector<int> files;
    std::vector<char> folderAscii;       // each folder's name is ASCII
    std::vector<std::string_view> names; // each entry's own name
    std::vector<char> ascii;             // each entry's name is ASCII
    std::vector<int> units;              // the Joliet units of each entry's name

    std::size_t folderCount() const { return folderNames.size(); }
    std::span<const int> subfoldersOf(std::size_t folder) const { return range(subfolders, subfolderStart, folder); }
    std::span<const int> filesOf(std::size_t folder) const { return range(files, fileStart, folder); }

private:
    static std::span<const int> range(const std::vector<int> &items, const std::vector<int> &start, std::size_t folder)
    {
        const auto first = static_cast<std::size_t>(start[folder]);
        return std::span(items).subspan(first, static_cast<std::size_t>(start[folder + 1]) - first);
    }
};

// Items grouped by their key, in their order within a key: items[start[k] .. start[k + 1]) are
// those of key k. Item i is `firstItem` + i.
void groupByKey(std::span<const int> keys, std::size_t keyCount, int firstItem, std::vector<int> &start,
                std::vector<int> &items)
{
    start.assign(keyCount + 1, 0);
    for (const int key : keys)
        ++start[static_cast<std::size_t>(key) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> next(start.begin(), start.end() - 1);
    items.resize(keys.size());
    for (std::size_t at = 0; at < keys.size(); ++at)
        items[static_cast<std::size_t>(next[static_cast<std::size_t>(keys[at])]++)] = firstItem + static_cast<int>(at);
}

Tree treeOf(std::span<const ImageEntry> entries)
{
    Tree tree;
    tree.folderNames.push_back({});
    tree.parents.push_back(-1);
    std::vector<int> folderOf(entries.size());
    tree.names.reserve(entries.size());
    tree.ascii.reserve(entries.size());
    tree.units.reserve(entries.size());
    std::unordered_map<std::string_view, int> byPath;
    // Entries come mostly folder by folder: the last one's folder is looked up first.
    std::string_view lastFolder;
    int lastParent = 0;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const std::string_view path = entries[at].path;
        const std::size_t lastSlash = path.rfind('/');
        const bool inRoot = lastSlash == std::string_view::npos;
        const std::string_view folder = inRoot ? std::string_view{} : path.substr(0, lastSlash);
        tree.names.push_back(inRoot ? path : path.substr(lastSlash + 1));
        tree.ascii.push_back(asciiName(tree.names.back()) ? 1 : 0);
        tree.units.push_back(jolietUnits(tree.names.back()));
        if (at > 0 && folder == lastFolder) {
            folderOf[at] = lastParent;
            continue;
        }
        int parent = 0;
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
            const std::string_view folderPath = path.substr(0, slash);
            const auto [found, added] = byPath.try_emplace(folderPath, static_cast<int>(tree.folderNames.size()));
            if (added) {
                tree.folderNames.push_back(lastName(folderPath));
                tree.parents.push_back(parent);
            }
            parent = found->second;
        }
        folderOf[at] = parent;
        lastFolder = folder;
        lastParent = parent;
    }
    for (const std::string_view name : tree.folderNames) {
        tree.folderAscii.push_back(asciiName(name) ? 1 : 0);
        tree.folderUnits.push_back(jolietUnits(name));
    }
    groupByKey(std::span(tree.parents).subspan(1), tree.folderCount(), 1, tree.subfolderStart, tree.subfolders);
    groupByKey(folderOf, tree.folderCount(), 0, tree.fileStart, tree.files);
    return tree;
}

std::int64_t extentsOf(std::int64_t size, bool level3)
{
    return level3 && size > 0 ? (size + largestExtent - 1) / largestExtent : 1;
}

std::int64_t dataSectors(std::span<const ImageEntry> entries)
{
    // Entries sharing a key are counted once, by the first of them. Keys mostly come in
    // ascending order, which shows them apart without sorting.
    std::int64_t sectors = 0;
    std::vector<std::pair<std::uint64_t, std::size_t>> shared;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        if (entries[at].dataKey == 0)
            sectors += (entries[at].size + sectorSize - 1) / sectorSize;
        else
            shared.emplace_back(entries[at].dataKey, at);
    }
    if (!std::is_sorted(shared.begin(), shared.end()))
        std::sort(shared.begin(), shared.end());
    for (std::size_t at = 0; at < shared.size(); ++at)
        if (at == 0 || shared[at].first != shared[at - 1].first)
            sectors += (entries[shared[at].second].size + sectorSize - 1) / sectorSize;
    return sectors;
}

// Buffers a folder's names and their keys pass through, kept from folder to folder.
struct NameScratch {
    std::vector<std::string_view> names;
    std::vector<char> keyBytes;
    std::vector<std::string_view> keys;
    std::vector<std::size_t> hashes;
    std::vector<int> slots; // an open hash table of text indices, -1 where empty
    std::vector<char> repeats;
};

// FNV-1a: the names are short, shorter than the library's hash takes to set up.
std::size_t hashOf(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    return static_cast<std::size_t>(hash);
}

// Which of these texts equal another of them, into `repeats`: each text is looked up in a hash
// table of the texts before it that differ from all others before them.
void markRepeated(std::span<const std::string_view> texts, NameScratch &scratch, std::vector<char> &repeats)
{
    repeats.assign(texts.size(), 0);
    if (texts.size() < 2)
        return;
    std::size_t slotCount = 4;
    while (slotCount < 2 * texts.size())
        slotCount *= 2;
    scratch.slots.assign(slotCount, -1);
    scratch.hashes.resize(texts.size());
    for (std::size_t at = 0; at < texts.size(); ++at) {
        const std::size_t hash = hashOf(texts[at]);
        scratch.hashes[at] = hash;
        for (std::size_t slot = hash & (slotCount - 1);; slot = (slot + 1) & (slotCount - 1)) {
            const int other = scratch.slots[slot];
            if (other < 0) {
                scratch.slots[slot] = static_cast<int>(at);
                break;
            }
            const auto earlier = static_cast<std::size_t>(other);
            if (scratch.hashes[earlier] == hash && texts[earlier] == texts[at]) {
                repeats[at] = repeats[earlier] = 1;
                break;
            }
        }
    }
}

// Which names collide with another of their folder after a maker's mapping.
struct Collisions {
    std::vector<char> files;   // by entry
    std::vector<char> folders; // by folder
};

// `alike`: the other maker's, taken over for the folders whose names are all ASCII, which both
// makers map alike.
Collisions collisionsOf(Maker maker, const Tree &tree, bool level3, NameScratch &scratch, const Collisions *alike)
{
    Collisions found{std::vector<char>(tree.names.size(), 0), std::vector<char>(tree.folderCount(), 0)};
    const auto mark = [&](std::span<const int> members, const std::vector<std::string_view> &names,
                          const std::vector<char> &ascii, std::vector<char> &collides,
                          const std::vector<char> *alikeCollides) {
        const auto index = [](int member) { return static_cast<std::size_t>(member); };
        if (alikeCollides && std::all_of(members.begin(), members.end(), [&](int m) { return ascii[index(m)]; })) {
            for (const int member : members)
                collides[index(member)] = (*alikeCollides)[index(member)];
            return;
        }
        const std::size_t count = members.size();
        scratch.keyBytes.resize(count * longestCollisionKey);
        scratch.keys.clear();
        for (std::size_t at = 0; at < count; ++at) {
            char *key = scratch.keyBytes.data() + at * longestCollisionKey;
            scratch.keys.emplace_back(key, isoCollisionKey(maker, names[index(members[at])], level3, key));
        }
        markRepeated(scratch.keys, scratch, scratch.repeats);
        for (std::size_t at = 0; at < count; ++at)
            collides[index(members[at])] = scratch.repeats[at];
    };
    for (std::size_t folder = 0; folder < tree.folderCount(); ++folder) {
        mark(tree.subfoldersOf(folder), tree.folderNames, tree.folderAscii, found.folders,
             alike ? &alike->folders : nullptr);
        mark(tree.filesOf(folder), tree.names, tree.ascii, found.files, alike ? &alike->files : nullptr);
    }
    return found;
}

class Layout {
public:
    // `relocating`: folders too deep for ISO 9660 are moved into genisoimage's "rr_moved".
    Layout(Maker maker, const Tree &tree, std::span<const ImageEntry> entries, bool level3,
           const Collisions &collisions, bool relocating)
        : maker_(maker), areas_(fixedAreas(maker)), tree_(tree), entries_(entries), level3_(level3),
          collisions_(collisions), relocating_(relocating)
    {
    }

    std::int64_t sectors();

private:
    // `isoDepth`: the folder's depth in the ISO 9660 tree, the root's 0; `moved`: whether it was
    // moved into "rr_moved". `jolietPath`: its path length in the Joliet tree, in the bytes of
    // FixedAreas::jolietLongestPath; none when it is left out.
    void folder(std::size_t index, int isoDepth, bool moved, std::optional<int> jolietPath);
    std::optional<int> jolietPathOf(std::optional<int> parent, int units) const;
    bool movedAt(int isoDepth) const { return relocating_ && isoDepth > genisoimageDeepestFolder; }

    Maker maker_;
    FixedAreas areas_;
    const Tree &tree_;
    std::span<const ImageEntry> entries_;
    bool level3_;
    const Collisions &collisions_;
    bool relocating_;
    // One folder's records at a time: each folder is counted before its subfolders.
    std::vector<int> isoRecords_;
    std::vector<int> jolietRecords_;
    std::vector<int> continuations_;
    // The records of "rr_moved", gathered as its folders are met.
    std::vector<int> relocatedRecords_;
    std::vector<int> relocatedContinuations_;

    std::int64_t isoFolderSectors_ = 0;
    std::int64_t jolietFolderSectors_ = 0;
    std::int64_t continuationSectors_ = 0;
    std::int64_t isoPathTable_ = rootPathTableEntry;
    std::int64_t jolietPathTable_ = rootPathTableEntry;
};

void addContinuation(std::vector<int> &continuations, int bytes)
{
    if (bytes > 0)
        continuations.push_back(bytes);
}

std::optional<int> Layout::jolietPathOf(std::optional<int> parent, int units) const
{
    const int path = parent ? *parent + 1 + 2 * units : 0;
    if (!parent || (areas_.jolietLongestPath > 0 && path > areas_.jolietLongestPath))
        return std::nullopt;
    return path;
}

void Layout::folder(std::size_t index, int isoDepth, bool moved, std::optional<int> jolietPath)
{
    const std::span<const int> subfolders = tree_.subfoldersOf(index);
    const std::span<const int> files = tree_.filesOf(index);
    const bool root = index == 0;
    isoRecords_.assign(1, isoDotRecords(maker_, root) + (moved ? parentLinkEntry : 0));
    jolietRecords_.assign(1, jolietDotRecords);
    continuations_.clear();
    if (root && !areas_.extensionSector)
        continuations_.push_back(extensionReference);
    if (root && relocating_) {
        const int length = static_cast<int>(relocationFolder.size());
        const RecordSpace space = isoRecord(maker_, {relocationFolder, length, 0});
        isoRecords_.push_back(space.record);
        addContinuation(continuations_, space.continuation);
        isoPathTable_ += pathTableEntry(length);
    }

    for (const int at : files) {
        const auto file = static_cast<std::size_t>(at);
        const ImageEntry &entry = entries_[file];
        const bool link = !entry.linkTarget.empty();
        const std::string_view own = tree_.names[file];
        const EntryName name{own, isoIdentifierLength(own, false, level3_, collisions_.files[file] != 0),
                             link ? symbolicLinkBytes(entry.linkTarget) : 0};
        const RecordSpace space = isoRecord(maker_, name);
        // A file in several extents has a record for each in both trees.
        for (std::int64_t extent = 0; extent < extentsOf(entry.size, level3_); ++extent) {
            isoRecords_.push_back(space.record);
            addContinuation(continuations_, space.continuation);
            const int units = tree_.units[file];
            if ((!link || areas_.jolietHasLinks) && jolietPathOf(jolietPath, units))
                jolietRecords_.push_back(jolietRecord(units));
        }
    }
    for (const int at : subfolders) {
        const auto child = static_cast<std::size_t>(at);
        const std::string_view name = tree_.folderNames[child];
        const int isoLength = isoIdentifierLength(name, true, level3_, collisions_.folders[child] != 0);
        const bool moves = movedAt(isoDepth + 1);
        const RecordSpace space = isoRecord(maker_, {name, isoLength, 0, moves ? childLinkEntry : 0});
        isoRecords_.push_back(space.record);
        addContinuation(continuations_, space.continuation);
        const int units = tree_.folderUnits[child];
        if (jolietPathOf(jolietPath, units)) {
            jolietRecords_.push_back(jolietRecord(units));
            jolietPathTable_ += pathTableEntry(2 * units);
        }
        if (moves) {
            // Folders from all over the tree meet in "rr_moved": its names are taken as colliding.
            const int movedLength = isoIdentifierLength(name, true, level3_, true);
            const RecordSpace movedSpace = isoRecord(maker_, {name, movedLength, 0, relocatedEntry});
            relocatedRecords_.push_back(movedSpace.record);
            addContinuation(relocatedContinuations_, movedSpace.continuation);
            isoPathTable_ += pathTableEntry(movedLength);
        } else {
            isoPathTable_ += pathTableEntry(isoLength);
        }
    }
    isoFolderSectors_ += sectorsHolding(isoRecords_);
    if (jolietPath)
        jolietFolderSectors_ += sectorsHolding(jolietRecords_);
    if (!continuations_.empty())
        continuationSectors_ += sectorsHolding(continuations_);
    for (const int child : subfolders) {
        const auto at = static_cast<std::size_t>(child);
        const bool moves = movedAt(isoDepth + 1);
        // A moved folder lies in "rr_moved", itself in the root.
        folder(at, moves ? 2 : isoDepth + 1, moves, jolietPathOf(jolietPath, tree_.folderUnits[at]));
    }
}

std::int64_t Layout::sectors()
{
    folder(0, 0, false, 1);
    if (relocating_) {
        relocatedRecords_.push_back(isoDotRecords(maker_, false));
        isoFolderSectors_ += sectorsHolding(relocatedRecords_);
        if (!relocatedContinuations_.empty())
            continuationSectors_ += sectorsHolding(relocatedContinuations_);
    }
    if (areas_.extensionSector)
        continuationSectors_ += 1;
    const auto tableSectors = [&](std::int64_t bytes) {
        return areas_.pathTableCopies * ((bytes + sectorSize - 1) / sectorSize);
    };
    const std::int64_t beforeData = areas_.beforeTrees + isoFolderSectors_ + jolietFolderSectors_ +
                                    continuationSectors_ + tableSectors(isoPathTable_) +
                                    tableSectors(jolietPathTable_) + areas_.afterTrees;
    return std::max<std::int64_t>(beforeData, areas_.leastFirstData) + dataSectors(entries_) + areas_.padding;
}

// Whether genisoimage may build the image: it stops at two names of a folder alike in their
// Joliet form ("have the same Joliet name"). A name beyond the BMP it takes alone in its folder,
// and stops at one only when its sort compares it with another name as far as that character
// ("Incorrectly encoded string"): which names its sort compares cannot be known beforehand, so
// such an image is counted. Names not in UTF-8 it takes. (A name ending in '\' it cannot take
// from a graft point, read as an escaped '=', but it builds the disc's link folder.)
bool genisoimageMayBuild(const Tree &tree, NameScratch &scratch)
{
    std::vector<char> repeats;
    for (std::size_t at = 0; at < tree.folderCount(); ++at) {
        std::vector<std::string_view> &jolietNames = scratch.names;
        jolietNames.clear();
        for (const int child : tree.subfoldersOf(at))
            jolietNames.push_back(jolietName(tree.folderNames[static_cast<std::size_t>(child)]));
        for (const int file : tree.filesOf(at))
            jolietNames.push_back(jolietName(tree.names[static_cast<std::size_t>(file)]));
        markRepeated(jolietNames, scratch, repeats);
        if (std::find(repeats.begin(), repeats.end(), 1) != repeats.end())
            return false;
    }
    return true;
}

// Whether a folder lies deeper than genisoimage takes from a graft point ("Directories too
// deep"); from a folder it moves them into "rr_moved".
bool deeperThanGenisoimageTakes(const Tree &tree)
{
    std::vector<int> depth(tree.folderCount(), 0);
    for (std::size_t at = 1; at < tree.folderCount(); ++at) {
        depth[at] = depth[static_cast<std::size_t>(tree.parents[at])] + 1;
        if (depth[at] > genisoimageDeepestFolder)
            return true;
    }
    return false;
}

} // namespace

ImageSize isoImageSize(std::span<const ImageEntry> entries)
{
    const bool level3 =
        std::any_of(entries.begin(), entries.end(), [](const ImageEntry &e) { return e.size > largestLevel1File; });
    const Tree tree = treeOf(entries);
    NameScratch scratch;
    const Collisions xorrisoCollisions = collisionsOf(Maker::xorriso, tree, level3, scratch, nullptr);
    ImageSize size;
    size.xorriso = Layout(Maker::xorriso, tree, entries, level3, xorrisoCollisions, false).sectors() * sectorSize;
    if (!level3 && genisoimageMayBuild(tree, scratch)) {
        const Collisions collisions = collisionsOf(Maker::genisoimage, tree, level3, scratch, &xorrisoCollisions);
        size.genisoimageFromFolderOnly = deeperThanGenisoimageTakes(tree);
        size.genisoimage =
            Layout(Maker::genisoimage, tree, entries, level3, collisions, size.genisoimageFromFolderOnly).sectors() *
            sectorSize;
    }
    return size;
}

std::int64_t isoLeastOverhead()
{
    // The least of the makers: xorriso's descriptors, the root's continuation area, a sector for
    // each path table, the sector after them and the padding. The folders' sectors are not in
    // it: they hold at least the bytes of the records that the entries count.
    const FixedAreas areas = fixedAreas(Maker::xorriso);
    return (areas.beforeTrees + 1 + 2 * areas.pathTableCopies + areas.afterTrees + areas.padding) * sectorSize;
}

std::int64_t isoEntryLeastBytes(const ImageEntry &entry, bool withData)
{
    // The shortest identifier a file can get ("X.;1") and no continuation; xorriso leaves links
    // out of the Joliet tree.
    constexpr int shortestFileIdentifier = 4;
    const std::string_view name = lastName(entry.path);
    const bool link = !entry.linkTarget.empty();
    const EntryName least{name, shortestFileIdentifier, link ? symbolicLinkBytes(entry.linkTarget) : 0};
    const int iso = std::min(isoRecord(Maker::xorriso, least).record, isoRecord(Maker::genisoimage, least).record);
    const int joliet = link ? 0 : jolietRecord(std::min(jolietUnits(name), longestJolietName));
    const std::int64_t extents = extentsOf(entry.size, entry.size > largestLevel1File);
    const std::int64_t data = withData ? (entry.size + sectorSize - 1) / sectorSize * sectorSize : 0;
    return data + extents * (iso + joliet);
}
