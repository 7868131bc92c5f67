// A path is split after its last '/', or where its path on the disc begins if that is later,
// so that the path on the disc always starts within the prefix or at the name.
#include "fill/Catalogue.h"

#include <algorithm>

ScannedFile &Catalogue::add(std::string_view path, std::int64_t size, std::uint32_t root, std::size_t discPathAt,
                            std::string_view linkTarget)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameAt = std::max(slash == std::string_view::npos ? 0 : slash + 1, discPathAt);
    const std::string_view prefix = path.substr(0, nameAt);
    const auto discPathStart = static_cast<std::uint32_t>(discPathAt);
    if (folders.empty() || folders.back().prefix != prefix || folders.back().root != root ||
        folders.back().discPathAt != discPathStart)
        folders.push_back({paths.keep(prefix), root, discPathStart});
    const std::string_view name = path.substr(nameAt);
    ScannedFile &file = files.emplace_back();
    file.name = paths.keep(name, linkTarget).data();
    file.nameLength = static_cast<std::uint32_t>(name.size());
    file.folder = static_cast<std::uint32_t>(folders.size() - 1);
    file.size = size;
    file.linkTargetLength = static_cast<std::uint32_t>(linkTarget.size());
    return file;
}

std::string Catalogue::path(const ScannedFile &file) const
{
    const std::string_view prefix = folderOf(file).prefix;
    std::string whole;
    whole.reserve(prefix.size() + file.nameLength);
    return whole.append(prefix).append(file.ownName());
}

std::string Catalogue::discPath(const ScannedFile &file) const
{
    const PathFolder &folder = folderOf(file);
    std::string onDisc(folder.prefix.substr(folder.discPathAt));
    return onDisc.append(file.ownName());
}

std::string Catalogue::unitPath(const Unit &unit) const
{
    const ScannedFile &first = files[std::size_t(unit.firstFile)];
    return unit.pathLength == 0 ? roots[folderOf(first).root] : path(first).substr(0, unit.pathLength);
}
