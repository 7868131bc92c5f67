// The scan over the platform's directory listing, which already leaves out links to folders
// and dangling links. Each folder is listed whole and closed before its subfolders are read,
// so deep trees hold one listing at a time.
#include "fill/FolderScan.h"

#include "platform/DirectoryListing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

using namespace platform;

namespace {

struct Entry {
    std::string name;
    bool folder = false;
    std::int64_t size = 0;
};

class Scan {
public:
    Scan(const ScanRules &rules, const std::function<void(const std::string &)> &warn, Catalogue &catalogue)
        : rules_(rules), warn_(warn), catalogue_(catalogue)
    {
    }

    void path(const std::string &given);

private:
    bool folder(const std::string &path, int depth, bool inUnit);
    void addFile(std::string path, std::int64_t size, bool inUnit);

    std::size_t discPathAt_ = 0; // of the given path being read

    const ScanRules &rules_;
    const std::function<void(const std::string &)> &warn_;
    Catalogue &catalogue_;
};

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

void Scan::path(const std::string &given)
{
    catalogue_.roots.push_back(given);
    struct stat status {};
    if (stat(given.c_str(), &status) != 0) {
        warn_("cannot read " + given + ": " + std::strerror(errno));
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        discPathAt_ = given.find_last_of('/') + 1; // a given file lies at the disc's root
        addFile(given, status.st_size, false);
        ++catalogue_.readablePaths;
        return;
    }
    const std::string path = withoutTrailingSlashes(given);
    discPathAt_ = path == "/" ? 1 : path.size() + 1;
    if (folder(path, 0, false))
        ++catalogue_.readablePaths;
}

void Scan::addFile(std::string path, std::int64_t size, bool inUnit)
{
    if (!inUnit)
        catalogue_.units.push_back({path, static_cast<int>(catalogue_.files.size()), 0});
    ++catalogue_.units.back().fileCount;
    ScannedFile &file = catalogue_.files.emplace_back();
    file.path = std::move(path);
    file.size = size;
    file.root = static_cast<std::uint32_t>(catalogue_.roots.size() - 1);
    file.discPathAt = discPathAt_;
}

// False, with a warning, when the folder cannot be listed.
bool Scan::folder(const std::string &path, int depth, bool inUnit)
{
    const std::string prefix = path == "/" ? path : path + "/";
    std::vector<Entry> entries;
    TSearchRec record;
    int result = FindFirst(prefix + "*", faAnyFile, record);
    for (; result == 0; result = FindNext(record)) {
        if (record.Name != "." && record.Name != "..")
            entries.push_back({record.Name, (record.Attr & faDirectory) != 0, record.Size});
    }
    FindClose(record);
    if (result != ENOENT) {
        warn_("cannot read folder " + path + ": " + std::strerror(result));
        if (entries.empty())
            return false;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });

    const bool opensUnit = !inUnit && rules_.keepTogether == depth;
    if (opensUnit)
        catalogue_.units.push_back({path, static_cast<int>(catalogue_.files.size()), 0});
    inUnit = inUnit || opensUnit;
    for (const Entry &entry : entries) {
        if (!entry.folder)
            addFile(prefix + entry.name, entry.size, inUnit);
        else if (!rules_.maxDepth || depth < *rules_.maxDepth)
            folder(prefix + entry.name, depth + 1, inUnit);
    }
    if (opensUnit && catalogue_.units.back().fileCount == 0)
        catalogue_.units.pop_back(); // a folder kept together that holds no file
    return true;
}

} // namespace

Catalogue scanPaths(const std::vector<std::string> &paths, const ScanRules &rules,
                    const std::function<void(const std::string &)> &warn)
{
    Catalogue catalogue;
    Scan scan(rules, warn, catalogue);
    for (const std::string &given : paths)
        scan.path(given);
    return catalogue;
}
