// The image laid out as the makers lay it: the folders the paths pass through, each folder's
// records in both trees, continuation areas, path tables and data; the rules are in IsoRules.
#include "fill/image/IsoImageSize.h"

#include "fill/image/IsoRules.h"
#include "platform/Utf8Sequence.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

using namespace iso;

namespace {

// genisoimage refuses a graft point this many folders deep ("Directories too deep").
constexpr int genisoimageDeepestFolder = 7;

struct Folder {
    std::string_view name;
    int parent = -1;
    std::vector<int> folders;
    std::vector<int> files; // entry indices
};

struct Tree {
    std::vector<Folder> folders; // [0] is the root; parents before their children
};

std::string_view lastName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Tree treeOf(std::span<const ImageEntry> entries)
{
    Tree tree;
    tree.folders.push_back({});
    std::unordered_map<std::string_view, int> byPath;
    // Entries come mostly folder by folder: the last one's folder is looked up first.
    std::string_view lastFolder;
    int lastParent = 0;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const std::string_view path = entries[at].path;
        const std::size_t lastSlash = path.rfind('/');
        const std::string_view folder =
            lastSlash == std::string_view::npos ? std::string_view{} : path.substr(0, lastSlash);
        if (at > 0 && folder == lastFolder) {
            tree.folders[static_cast<std::size_t>(lastParent)].files.push_back(static_cast<int>(at));
            continue;
        }
        int parent = 0;
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
            const std::string_view folderPath = path.substr(0, slash);
            const auto [found, added] = byPath.try_emplace(folderPath, static_cast<int>(tree.folders.size()));
            if (added) {
                tree.folders.push_back({lastName(folderPath), parent, {}, {}});
                tree.folders[static_cast<std::size_t>(parent)].folders.push_back(found->second);
            }
            parent = found->second;
        }
        tree.folders[static_cast<std::size_t>(parent)].files.push_back(static_cast<int>(at));
        lastFolder = folder;
        lastParent = parent;
    }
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

// Which of these texts equal another of them. Ordered by hash, so that texts are compared only
// where their hashes are equal.
std::vector<char> repeated(const std::vector<std::string_view> &texts)
{
    std::vector<std::pair<std::size_t, std::size_t>> byHash; // hash, index
    byHash.reserve(texts.size());
    for (std::size_t at = 0; at < texts.size(); ++at)
        byHash.emplace_back(std::hash<std::string_view>{}(texts[at]), at);
    std::sort(byHash.begin(), byHash.end());
    std::vector<char> repeats(texts.size(), 0);
    for (auto first = byHash.begin(); first != byHash.end();) {
        const auto end =
            std::find_if(first, byHash.end(), [&](const auto &entry) { return entry.first != first->first; });
        if (end - first > 1) {
            std::sort(first, end, [&](const auto &a, const auto &b) { return texts[a.second] < texts[b.second]; });
            for (auto at = first + 1; at != end; ++at)
                if (texts[at->second] == texts[(at - 1)->second])
                    repeats[at->second] = repeats[(at - 1)->second] = 1;
        }
        first = end;
    }
    return repeats;
}

// Which names of a folder collide with another after the maker's mapping.
std::vector<char> collisions(Maker maker, const std::vector<std::string_view> &names, bool level3)
{
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string_view name : names)
        keys.push_back(isoCollisionKey(maker, name, level3));
    return repeated(std::vector<std::string_view>(keys.begin(), keys.end()));
}

class Layout {
public:
    Layout(Maker maker, const Tree &tree, std::span<const ImageEntry> entries, bool level3)
        : maker_(maker), areas_(fixedAreas(maker)), tree_(tree), entries_(entries), level3_(level3)
    {
    }

    std::int64_t sectors();

private:
    // `jolietPath`: the folder's path length in the Joliet tree; none when it is left out.
    void folder(std::size_t index, std::optional<int> jolietPath);
    std::optional<int> jolietPathOf(std::optional<int> parent, int units) const;

    Maker maker_;
    FixedAreas areas_;
    const Tree &tree_;
    std::span<const ImageEntry> entries_;
    bool level3_;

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
    if (!parent || (areas_.jolietLongestPath > 0 && *parent + 1 + units > areas_.jolietLongestPath))
        return std::nullopt;
    return *parent + 1 + units;
}

void Layout::folder(std::size_t index, std::optional<int> jolietPath)
{
    const Folder &here = tree_.folders[index];
    const bool root = index == 0;
    std::vector<int> isoRecords{isoDotRecords(maker_, root)};
    std::vector<int> jolietRecords{jolietDotRecords};
    std::vector<int> continuations;
    if (root && !areas_.extensionSector)
        continuations.push_back(extensionReference);

    std::vector<std::string_view> names;
    for (const int child : here.folders)
        names.push_back(tree_.folders[static_cast<std::size_t>(child)].name);
    const std::vector<char> folderCollides = collisions(maker_, names, level3_);
    names.clear();
    for (const int file : here.files)
        names.push_back(lastName(entries_[static_cast<std::size_t>(file)].path));
    const std::vector<char> fileCollides = collisions(maker_, names, level3_);

    for (std::size_t at = 0; at < here.files.size(); ++at) {
        const ImageEntry &entry = entries_[static_cast<std::size_t>(here.files[at])];
        const bool link = !entry.linkTarget.empty();
        const EntryName name{names[at], isoIdentifierLength(names[at], false, level3_, fileCollides[at] != 0),
                             link ? symbolicLinkBytes(entry.linkTarget) : 0};
        const RecordSpace space = isoRecord(maker_, name);
        // A file in several extents has a record for each in both trees.
        for (std::int64_t extent = 0; extent < extentsOf(entry.size, level3_); ++extent) {
            isoRecords.push_back(space.record);
            addContinuation(continuations, space.continuation);
            const int units = jolietUnits(names[at]);
            if ((!link || areas_.jolietHasLinks) && jolietPathOf(jolietPath, units))
                jolietRecords.push_back(jolietRecord(units));
        }
    }
    for (std::size_t at = 0; at < here.folders.size(); ++at) {
        const std::size_t child = static_cast<std::size_t>(here.folders[at]);
        const std::string_view name = tree_.folders[child].name;
        const int isoLength = isoIdentifierLength(name, true, level3_, folderCollides[at] != 0);
        const RecordSpace space = isoRecord(maker_, {name, isoLength, 0});
        isoRecords.push_back(space.record);
        addContinuation(continuations, space.continuation);
        const int units = jolietUnits(name);
        const std::optional<int> childPath = jolietPathOf(jolietPath, units);
        if (childPath) {
            jolietRecords.push_back(jolietRecord(units));
            jolietPathTable_ += pathTableEntry(2 * units);
        }
        isoPathTable_ += pathTableEntry(isoLength);
        folder(child, childPath);
    }
    isoFolderSectors_ += sectorsHolding(std::move(isoRecords));
    if (jolietPath)
        jolietFolderSectors_ += sectorsHolding(std::move(jolietRecords));
    if (!continuations.empty())
        continuationSectors_ += sectorsHolding(std::move(continuations));
}

std::int64_t Layout::sectors()
{
    folder(0, 0);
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

// Whether genisoimage builds the image at all: it stops at a name beyond the BMP or not UTF-8
// ("Incorrectly encoded string"), at two names of a folder alike in their Joliet form ("have
// the same Joliet name") and at folders too deep for a graft point. (A name ending in '\' it
// cannot take from a graft point, read as an escaped '=', but it builds the disc's link folder.)
bool genisoimageBuilds(const Tree &tree, std::span<const ImageEntry> entries)
{
    const auto encodable = [](std::string_view name) {
        while (!name.empty()) {
            const std::size_t length =
                static_cast<unsigned char>(name[0]) < 0x80 ? 1 : platform::utf8SequenceLength(name);
            if (length == 0 || length == 4)
                return false;
            name.remove_prefix(length);
        }
        return true;
    };
    std::vector<int> depth(tree.folders.size(), 0);
    for (std::size_t at = 0; at < tree.folders.size(); ++at) {
        const Folder &folder = tree.folders[at];
        if (at > 0)
            depth[at] = depth[static_cast<std::size_t>(folder.parent)] + 1;
        if (depth[at] > genisoimageDeepestFolder)
            return false;
        std::vector<std::string_view> jolietNames;
        const auto add = [&](std::string_view name) {
            jolietNames.push_back(jolietName(name));
            return encodable(name);
        };
        for (const int child : folder.folders)
            if (!add(tree.folders[static_cast<std::size_t>(child)].name))
                return false;
        for (const int file : folder.files)
            if (!add(lastName(entries[static_cast<std::size_t>(file)].path)))
                return false;
        const std::vector<char> repeats = repeated(jolietNames);
        if (std::find(repeats.begin(), repeats.end(), 1) != repeats.end())
            return false;
    }
    return true;
}

} // namespace

ImageSize isoImageSize(std::span<const ImageEntry> entries)
{
    const bool level3 =
        std::any_of(entries.begin(), entries.end(), [](const ImageEntry &e) { return e.size > largestLevel1File; });
    const Tree tree = treeOf(entries);
    ImageSize size;
    size.xorriso = Layout(Maker::xorriso, tree, entries, level3).sectors() * sectorSize;
    if (!level3 && genisoimageBuilds(tree, entries))
        size.genisoimage = Layout(Maker::genisoimage, tree, entries, level3).sectors() * sectorSize;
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
