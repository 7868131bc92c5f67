// Files come folder by folder: the folders above a file are looked at only when its folder
// differs from the file's before.
#include "fill/DiscPathClaims.h"

#include <functional>

std::optional<std::uint32_t> DiscPathClaims::fileAt(std::string_view discPath) const
{
    const auto [first, last] = files_.equal_range(std::hash<std::string_view>{}(discPath));
    for (auto at = first; at != last; ++at)
        if (catalogue_.discPath(catalogue_.files[at->second]) == discPath)
            return at->second;
    return std::nullopt;
}

std::optional<std::uint32_t> DiscPathClaims::claim(std::string_view discPath, std::uint32_t file)
{
    if (const auto same = fileAt(discPath))
        return same;
    if (const auto below = folders_.find(std::string(discPath)); below != folders_.end())
        return below->second;
    const std::size_t slash = discPath.find_last_of('/');
    const std::string_view folder = discPath.substr(0, slash == std::string_view::npos ? 0 : slash);
    if (folder != lastFolder_) {
        for (std::size_t end = folder.find('/'); !folder.empty(); end = folder.find('/', end + 1)) {
            if (const auto above = fileAt(folder.substr(0, end)))
                return above;
            if (end == std::string_view::npos)
                break;
        }
        for (std::size_t end = folder.find('/'); !folder.empty(); end = folder.find('/', end + 1)) {
            folders_.try_emplace(std::string(folder.substr(0, end)), file);
            if (end == std::string_view::npos)
                break;
        }
        lastFolder_ = folder;
    }
    files_.emplace(std::hash<std::string_view>{}(discPath), file);
    return std::nullopt;
}
