// Files that share their data (hard links, by device and inode) share a key from the scan, so
// that a disc holding several of them stores the data once and only the first counts it in the
// costs. The costs are whole sectors: their records' bytes less than a sector are left to the
// check.
#include "fill/DiscImage.h"

#include "fill/FolderPrices.h"
#include "fill/SizeText.h"
#include "fill/image/IsoRules.h"

#include <algorithm>

namespace {

// `path` holds the file's path on the disc, which the entry views.
ImageEntry entryOf(const Catalogue &catalogue, const ScannedFile &file, std::string &path)
{
    path = catalogue.discPath(file);
    return {path, file.size, file.linkTarget(), file.dataKey};
}

// Each unit's data in whole sectors, counting only files whose data no other name shares: a
// disc that takes the unit grows by at least that, as such data cannot be on it already.
std::vector<std::int64_t> leastDataSectors(const Catalogue &catalogue)
{
    std::vector<std::uint32_t> sharedKeys;
    for (std::size_t file = 0; file < catalogue.files.size(); ++file) {
        const std::uint32_t key = catalogue.files[file].dataKey;
        if (key != 0 && key != file + 1)
            sharedKeys.push_back(key);
    }
    std::sort(sharedKeys.begin(), sharedKeys.end());
    std::vector<std::int64_t> least;
    least.reserve(catalogue.units.size());
    for (const Unit &unit : catalogue.units) {
        std::int64_t bytes = 0;
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file) {
            const ScannedFile &scanned = catalogue.files[std::size_t(file)];
            if (scanned.dataKey == static_cast<std::uint32_t>(file) + 1 || scanned.dataKey == 0) {
                if (!std::binary_search(sharedKeys.begin(), sharedKeys.end(), scanned.dataKey))
                    bytes = std::min(largestSize + 1,
                                     bytes + (scanned.size + iso::sectorSize - 1) / iso::sectorSize * iso::sectorSize);
            }
        }
        least.push_back(bytes);
    }
    return least;
}

} // namespace

ImagePlanning isoImagePlanning(const Catalogue &catalogue, std::int64_t room)
{
    ImagePlanning planning;
    planning.unitCosts.reserve(catalogue.units.size());
    std::string path;
    for (const Unit &unit : catalogue.units) {
        std::int64_t bytes = 0;
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file) {
            const ScannedFile &scanned = catalogue.files[std::size_t(file)];
            const bool firstCopy = scanned.dataKey == 0 || scanned.dataKey == static_cast<std::uint32_t>(file) + 1;
            bytes = std::min(largestSize + 1, bytes + isoEntryLeastBytes(entryOf(catalogue, scanned, path), firstCopy));
        }
        // Whole sectors, rounded down: still a lower bound, and sizes that share the sector as
        // their divisor keep the search as quick as with -b 2048.
        const std::int64_t cost = bytes > largestSize ? bytes : bytes / iso::sectorSize * iso::sectorSize;
        planning.unitCosts.push_back(cost);
    }
    planning.space = {room,
                      isoLeastOverhead(),
                      [&catalogue](std::span<const int> units) { return discImageSize(catalogue, units).bytes(); },
                      leastDataSectors(catalogue),
                      [&catalogue] { return isoFolderPrices(catalogue); },
                      iso::sectorSize};
    return planning;
}

ImageSize discImageSize(const Catalogue &catalogue, std::span<const int> units)
{
    std::vector<ImageEntry> entries;
    std::size_t fileCount = 0;
    for (const int unit : units)
        fileCount += static_cast<std::size_t>(catalogue.units[std::size_t(unit)].fileCount);
    entries.reserve(fileCount);
    std::vector<std::string> paths(fileCount); // what the entries view
    for (const int unit : units) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file)
            entries.push_back(entryOf(catalogue, catalogue.files[std::size_t(file)], paths[entries.size()]));
    }
    return isoImageSize(entries);
}
