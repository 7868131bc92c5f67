// A catalogue's folders are runs of files with one prefix, and a folder's prefix can come back
// after its subfolders: folders on the disc are told apart by their paths on the disc.
#include "fill/FolderPrices.h"

#include "fill/image/IsoImageSize.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

class FolderTable {
public:
    explicit FolderTable(FolderPrices &prices) : prices_(prices)
    {
        // The image's trees start no lower than a fixed sector: below it a folder costs nothing.
        // Folders of the ballast lift a measured image above it, as a disc's many files do.
        for (int folders = 0; folders < mostBallast; ++folders) {
            const std::int64_t before = emptyFileImage("f");
            ballast_.push_back("zepu-fill ballast " + std::to_string(folders) + "/f");
            if (emptyFileImage("f") > before && folders > 0)
                break;
        }
    }

    // The folder at this path on the disc (no trailing '/'), with its parents; -1 for the root.
    int folderAt(std::string_view path)
    {
        if (path.empty())
            return -1;
        if (const auto found = ids_.find(std::string(path)); found != ids_.end())
            return found->second;
        const std::size_t slash = path.rfind('/');
        const int parent = folderAt(slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash));
        const std::int64_t size = emptyFileImage(std::string(path) + "/f");
        const std::int64_t parentSize = parent < 0 ? emptyFileImage("f") : sizes_[std::size_t(parent)];
        const int id = static_cast<int>(prices_.price.size());
        prices_.parent.push_back(parent);
        // Where a folder too deep for one maker leaves it out, the parent's image is the larger.
        prices_.price.push_back(std::max<std::int64_t>(0, size - parentSize));
        sizes_.push_back(size);
        ids_.emplace(std::string(path), id);
        return id;
    }

private:
    static constexpr int mostBallast = 256;

    std::int64_t emptyFileImage(const std::string &path)
    {
        entries_.clear();
        for (const std::string &ballast : ballast_)
            entries_.push_back({ballast, 0, {}, 0});
        entries_.push_back({path, 0, {}, 0});
        return isoImageSize(entries_).bytes();
    }

    FolderPrices &prices_;
    std::unordered_map<std::string, int> ids_;
    std::vector<std::int64_t> sizes_; // of the image of the ballast and one empty file in each folder
    std::vector<std::string> ballast_;
    std::vector<ImageEntry> entries_;
};

} // namespace

FolderPrices isoFolderPrices(const Catalogue &catalogue)
{
    FolderPrices prices;
    FolderTable table(prices);
    std::vector<int> folderOfPrefix;
    folderOfPrefix.reserve(catalogue.folders.size());
    for (const PathFolder &folder : catalogue.folders) {
        std::string_view onDisc = folder.prefix.substr(std::min<std::size_t>(folder.discPathAt, folder.prefix.size()));
        if (!onDisc.empty() && onDisc.back() == '/')
            onDisc.remove_suffix(1);
        folderOfPrefix.push_back(table.folderAt(onDisc));
    }
    prices.unitStart.reserve(catalogue.units.size() + 1);
    prices.unitStart.push_back(0);
    std::vector<int> own;
    for (const Unit &unit : catalogue.units) {
        own.clear();
        for (int file = unit.firstFile; file < unit.firstFile + unit.fileCount; ++file) {
            const int folder = folderOfPrefix[catalogue.files[std::size_t(file)].folder];
            if (folder >= 0 && (own.empty() || own.back() != folder))
                own.push_back(folder);
        }
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        prices.unitFolders.insert(prices.unitFolders.end(), own.begin(), own.end());
        prices.unitStart.push_back(static_cast<int>(prices.unitFolders.size()));
    }
    return prices;
}
