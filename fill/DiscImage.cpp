// Files that share their data (hard links, by device and inode) share a key, so that a disc
// holding several of them stores the data once and only the first counts it in the costs. The
// costs are whole sectors: their records' bytes less than a sector are left to the check.
#include "fill/DiscImage.h"

#include "fill/SizeText.h"
#include "fill/image/IsoRules.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace {

// One key per file's data; 0 for files whose identity is unknown, which never share.
std::vector<std::uint64_t> dataKeys(const Catalogue &catalogue)
{
    std::vector<std::uint64_t> keys(catalogue.files.size(), 0);
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> first;
    for (std::size_t at = 0; at < catalogue.files.size(); ++at) {
        const ScannedFile &file = catalogue.files[at];
        if (file.inode != 0 && file.linkTarget().empty())
            keys[at] = first.try_emplace({file.device, file.inode}, at + 1).first->second;
    }
    return keys;
}

ImageEntry entryOf(const ScannedFile &file, std::uint64_t key)
{
    return {file.discPath(), file.size, file.linkTarget(), key};
}

ImageSize imageOf(const Catalogue &catalogue, const std::vector<std::uint64_t> &keys, std::span<const int> units)
{
    std::vector<ImageEntry> entries;
    for (const int unit : units) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file)
            entries.push_back(entryOf(catalogue.files[std::size_t(file)], keys[std::size_t(file)]));
    }
    return isoImageSize(entries);
}

} // namespace

ImagePlanning isoImagePlanning(const Catalogue &catalogue, std::int64_t room)
{
    auto keys = std::make_shared<const std::vector<std::uint64_t>>(dataKeys(catalogue));
    ImagePlanning planning;
    planning.unitCosts.reserve(catalogue.units.size());
    for (const Unit &unit : catalogue.units) {
        std::int64_t bytes = 0;
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file) {
            const std::uint64_t key = (*keys)[std::size_t(file)];
            const bool firstCopy = key == 0 || key == static_cast<std::uint64_t>(file) + 1;
            bytes = std::min(largestSize + 1,
                             bytes + isoEntryLeastBytes(entryOf(catalogue.files[std::size_t(file)], key), firstCopy));
        }
        // Whole sectors, rounded down: still a lower bound, and sizes that share the sector as
        // their divisor keep the search as quick as with -b 2048.
        const std::int64_t cost = bytes > largestSize ? bytes : bytes / iso::sectorSize * iso::sectorSize;
        planning.unitCosts.push_back(cost);
    }
    planning.space = {room, isoLeastOverhead(), [&catalogue, keys](std::span<const int> units) {
                          return imageOf(catalogue, *keys, units).bytes();
                      }};
    return planning;
}

ImageSize discImageSize(const Catalogue &catalogue, std::span<const int> units)
{
    return imageOf(catalogue, dataKeys(catalogue), units);
}
