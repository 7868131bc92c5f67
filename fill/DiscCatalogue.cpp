// Both makers read a graft point up to its first '=' not escaped by a '\', and take "\\" as
// one '\'; a path-list line ends at its newline, which no escape can hold.
#include "fill/DiscCatalogue.h"

namespace {

std::string graftEscaped(std::string_view path)
{
    std::string escaped;
    escaped.reserve(path.size());
    for (const char c : path) {
        if (c == '\\' || c == '=')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

template <typename Visit>
void forEachFile(const Catalogue &catalogue, const std::vector<int> &units, Visit visit)
{
    for (const int unit : units) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        for (int file = files.firstFile; file < files.firstFile + files.fileCount; ++file)
            visit(catalogue.files[std::size_t(file)]);
    }
}

} // namespace

std::string catalogueName(std::string_view pattern, int number)
{
    std::string name;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern.substr(at, 2) == "%d") {
            name += std::to_string(number);
            ++at;
        } else {
            name += pattern[at];
        }
    }
    return name;
}

std::optional<std::string> unlistableFile(const Catalogue &catalogue, const std::vector<int> &units, CatalogueForm form)
{
    std::optional<std::string> found;
    if (form == CatalogueForm::null)
        return found;
    forEachFile(catalogue, units, [&](const ScannedFile &file) {
        if (!found && (catalogue.folderOf(file).prefix.find('\n') != std::string_view::npos ||
                       file.ownName().find('\n') != std::string_view::npos))
            found = catalogue.path(file);
    });
    return found;
}

void writeCatalogue(std::ostream &out, const Catalogue &catalogue, const std::vector<int> &units, CatalogueForm form)
{
    forEachFile(catalogue, units, [&](const ScannedFile &file) {
        switch (form) {
        case CatalogueForm::graft:
            out << graftEscaped(catalogue.discPath(file)) << '=' << graftEscaped(catalogue.path(file)) << '\n';
            break;
        case CatalogueForm::paths:
            out << catalogue.folderOf(file).prefix << file.ownName() << '\n';
            break;
        case CatalogueForm::null:
            out << catalogue.folderOf(file).prefix << file.ownName() << '\0';
            break;
        }
    });
}
