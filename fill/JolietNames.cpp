// Only names of 64 bytes or more can be alike in 64 characters without being the same.
#include "fill/JolietNames.h"

#include "fill/image/IsoRules.h"

#include <unordered_map>

std::optional<std::pair<std::string, std::string>> jolietAlikeNames(const Catalogue &catalogue,
                                                                    const std::vector<int> &units)
{
    std::unordered_map<std::string, std::string> kept; // folder and kept name, with the whole path
    for (const int unit : units) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file) {
            const std::string path = catalogue.discPath(catalogue.files[std::size_t(file)]);
            for (std::size_t start = 0; start < path.size();) {
                const std::size_t end = std::min(path.find('/', start), path.size());
                if (end - start >= std::size_t(iso::longestJolietName)) {
                    const std::string_view name = std::string_view(path).substr(start, end - start);
                    std::string key = path.substr(0, start);
                    key.append(iso::jolietName(name));
                    const auto [at, added] = kept.try_emplace(std::move(key), path.substr(0, end));
                    if (!added && at->second != std::string_view(path).substr(0, end))
                        return std::pair{at->second, path.substr(0, end)};
                }
                start = end + 1;
            }
        }
    }
    return std::nullopt;
}
