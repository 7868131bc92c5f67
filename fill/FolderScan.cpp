// The scan over folder handles. Each folder is listed whole and its listing sorted before its
// subfolders are read, so a deep tree holds one listing and one open handle per level.
#include "fill/FolderScan.h"

#include "fill/DiscPathClaims.h"
#include "platform/FolderHandle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <sys/stat.h>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

using platform::FolderEntry;
using platform::FolderHandle;

namespace {

// Warnings named one by one; past these, one line counts the rest.
constexpr std::int64_t namedWarnings = 5;

struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const Identity &) const = default;
};

struct IdentityHash {
    std::size_t operator()(const Identity &identity) const
    {
        return std::hash<std::uint64_t>{}(identity.inode * 0x9e3779b97f4a7c15u ^ identity.device);
    }
};

Identity identityOf(const struct stat &status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// A name in a folder: what a given file is, as opposed to the file it names (a hard link has
// two names).
struct EntryKey {
    Identity folder;
    std::string name;
    bool operator==(const EntryKey &) const = default;
};

struct EntryKeyHash {
    std::size_t operator()(const EntryKey &key) const
    {
        return IdentityHash{}(key.folder) ^ std::hash<std::string>{}(key.name);
    }
};

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

// Paths on a disc in the order a scan of that tree gives: names compared folder by folder.
bool inScanOrder(std::string_view a, std::string_view b)
{
    const auto [inA, inB] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (inB == b.end())
        return false;
    if (inA == a.end())
        return true;
    const auto rank = [](char c) { return c == '/' ? 0 : static_cast<unsigned char>(c) + 1; };
    return rank(*inA) < rank(*inB);
}

// The folder a path names its last entry in.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The target of the link at `path`; 0 or an errno value.
int linkTargetOf(const std::string &path, std::string &target)
{
    const FolderHandle folder = FolderHandle::open(folderOf(path));
    return folder.isOpen() ? folder.linkTarget(path.substr(path.find_last_of('/') + 1), target) : folder.error();
}

class Scan {
public:
    // With several paths, or a list, two files may come to one path on a disc: each is claimed.
    Scan(const ScanRules &rules, const std::function<void(const std::string &)> &warn, Catalogue &catalogue,
         bool severalPaths, bool claimPaths)
        : rules_(rules), warn_(warn), catalogue_(catalogue), severalPaths_(severalPaths)
    {
        if (claimPaths)
            claims_.emplace(catalogue);
    }

    void path(const std::string &given);
    void list(const FileList &list);
    void finish();

private:
    bool folder(const FolderHandle &handle, const std::string &path, int depth, bool inUnit);
    void entry(const FolderHandle &folder, const Identity &folderIdentity, const FolderEntry &entry,
               const std::string &prefix, int depth, bool inUnit);
    void linkAsLink(const std::string &path, const struct stat &status, bool inUnit,
                    const std::function<int(std::string &)> &readTarget);
    void addFile(std::string_view path, const struct stat &status, std::int64_t size, std::string_view linkTarget,
                 bool inUnit);
    void listedFiles(const FileList &list, const std::vector<std::size_t> &order);
    void listedSizes(const FileList &list, const std::vector<std::size_t> &order);
    bool openUnitOf(const std::string &name);
    bool reachedBefore(const std::string &path);

    bool keepGoing()
    {
        stopped_ = stopped_ || (rules_.keepGoing && !rules_.keepGoing());
        return !stopped_;
    }
    bool excludedHere(std::string_view path, bool folder) const
    {
        return excluded(rules_.excluded, path.substr(std::min(belowAt_, path.size())), folder);
    }
    bool deeperThanAllowed(int depth) const { return rules_.maxDepth && depth > *rules_.maxDepth; }
    void cannotRead(const std::string &what, int error);
    void special(const std::string &path);
    bool pathTaken(std::string_view path);

    const ScanRules &rules_;
    const std::function<void(const std::string &)> &warn_;
    Catalogue &catalogue_;
    const bool severalPaths_; // each given folder goes on the disc under its own name
    std::optional<DiscPathClaims> claims_;
    std::size_t discPathAt_ = 0; // in the paths of the given path or list being read
    std::size_t belowAt_ = 0;    // where the path below the given folder begins, which exclusions match
    bool stopped_ = false;
    std::unordered_set<Identity, IdentityHash> foldersRead_;
    std::unordered_set<EntryKey, EntryKeyHash> givenEntries_; // given files and listed names
    std::string lastFolder_;                                  // of the given file or listed name before
    Identity lastFolderIdentity_;
    std::unordered_map<Identity, std::size_t, IdentityHash> dataUnit_; // of a file with several names
    // Files that may have another name here, with their index; each gets the key of its first
    // name once the scan ends. A list takes less memory than a map, and with --follow every file
    // is on it.
    std::vector<std::pair<Identity, std::uint32_t>> named_;
    std::string firstSpecial_;
    std::int64_t foldersListed_ = 0;      // folders named in --files-from lists
    std::optional<std::string> listUnit_; // the path on the disc of the listed unit open last
};

void Scan::cannotRead(const std::string &what, int error)
{
    if (++catalogue_.passedOver <= namedWarnings)
        warn_("cannot read " + what + ": " + std::strerror(error));
}

// Whether the file at `path` would meet a file added before on a disc; said so if it would.
bool Scan::pathTaken(std::string_view path)
{
    if (!claims_)
        return false;
    const std::string_view discPath = path.substr(discPathAt_);
    const auto other = claims_->claim(discPath, static_cast<std::uint32_t>(catalogue_.files.size()));
    if (!other)
        return false;
    if (++catalogue_.pathsTaken <= namedWarnings) {
        const ScannedFile &taken = catalogue_.files[*other];
        warn_("not placed: " + std::string(path) + " would be " + std::string(discPath) + " on a disc, which " +
              catalogue_.path(taken) + " takes as " + catalogue_.discPath(taken));
    }
    return true;
}

void Scan::special(const std::string &path)
{
    if (catalogue_.specialFiles++ == 0)
        firstSpecial_ = path;
}

void Scan::finish()
{
    std::sort(named_.begin(), named_.end(), [](const auto &a, const auto &b) {
        return std::tie(a.first.device, a.first.inode, a.second) < std::tie(b.first.device, b.first.inode, b.second);
    });
    for (std::size_t at = 0; at < named_.size(); ++at) {
        const bool first = at == 0 || !(named_[at - 1].first == named_[at].first);
        catalogue_.files[named_[at].second].dataKey =
            first ? named_[at].second + 1 : catalogue_.files[named_[at - 1].second].dataKey;
    }
    named_ = {};
    if (catalogue_.passedOver > namedWarnings)
        warn_("and " + std::to_string(catalogue_.passedOver - namedWarnings) +
              " more folders or files that could not be read");
    if (catalogue_.pathsTaken > namedWarnings)
        warn_("and " + std::to_string(catalogue_.pathsTaken - namedWarnings) +
              " more files not placed, their paths on a disc taken by other files");
    if (catalogue_.specialFiles == 1)
        warn_("passed over a FIFO, socket or device, which holds no data for a disc: " + firstSpecial_);
    else if (catalogue_.specialFiles > 1)
        warn_("passed over " + std::to_string(catalogue_.specialFiles) +
              " FIFOs, sockets or devices, which hold no data for a disc; the first: " + firstSpecial_);
    if (foldersListed_ > 0)
        warn_("passed over " + std::to_string(foldersListed_) + (foldersListed_ == 1 ? " folder" : " folders") +
              " named in --files-from: a list names files (a folder given as a PATH is read whole)");
}

// Whether a given file or listed name was reached already: in a folder read before, or given
// before. Remembers it otherwise.
bool Scan::reachedBefore(const std::string &path)
{
    // Listed names come folder by folder: the folder before is most often the folder now.
    if (std::string folder = folderOf(path); folder != lastFolder_) {
        struct stat status {};
        if (stat(folder.c_str(), &status) != 0)
            return false;
        lastFolder_ = std::move(folder);
        lastFolderIdentity_ = identityOf(status);
    }
    EntryKey key{lastFolderIdentity_, path.substr(path.find_last_of('/') + 1)};
    return foldersRead_.contains(key.folder) || !givenEntries_.insert(std::move(key)).second;
}

void Scan::path(const std::string &given)
{
    if (!keepGoing())
        return;
    catalogue_.roots.push_back(given);
    struct stat status {};
    if (lstat(given.c_str(), &status) != 0) {
        cannotRead(given, errno);
        return;
    }
    struct stat target = status;
    const int followError = S_ISLNK(status.st_mode) && stat(given.c_str(), &target) != 0 ? errno : 0;
    const std::string path = withoutTrailingSlashes(given);
    if (S_ISDIR(target.st_mode)) {
        const FolderHandle top = FolderHandle::open(path);
        if (!top.isOpen()) {
            cannotRead("folder " + path, top.error());
            return;
        }
        // Several folders go on the disc each under its own name, as cp -r puts them in a folder;
        // one, or one without a name of its own ("/", "." or ".."), is the disc's root.
        const std::size_t nameAt = path.find_last_of('/') + 1;
        const std::string_view name = std::string_view(path).substr(nameAt);
        const bool ownName = !name.empty() && name != "." && name != "..";
        belowAt_ = path == "/" ? 1 : path.size() + 1;
        discPathAt_ = severalPaths_ && ownName ? nameAt : belowAt_;
        if (folder(top, path, 0, false))
            ++catalogue_.readablePaths;
        return;
    }
    // Followed, a link that names nothing has nothing to put on a disc: the image makers' -f
    // stops at it in a graft-point list, as du -L does.
    if (rules_.followLinks && followError != 0) {
        cannotRead(given, followError);
        return;
    }
    ++catalogue_.readablePaths;
    discPathAt_ = belowAt_ = path.find_last_of('/') + 1; // a given file lies at the disc's root
    if (excludedHere(path, false) || reachedBefore(path))
        return;
    if (S_ISLNK(status.st_mode) && !rules_.followLinks)
        linkAsLink(path, status, false, [&](std::string &linkTarget) { return linkTargetOf(path, linkTarget); });
    else if (S_ISREG(target.st_mode))
        addFile(path, target, target.st_size, {}, false);
    else
        special(path);
}

// False when nothing of the folder could be read.
bool Scan::folder(const FolderHandle &handle, const std::string &path, int depth, bool inUnit)
{
    struct stat own {};
    if (const int error = handle.status(own)) {
        cannotRead("folder " + path, error);
        return false;
    }
    const Identity identity = identityOf(own);
    if (!foldersRead_.insert(identity).second)
        return true; // read already, through another path
    std::vector<FolderEntry> entries;
    const int result = handle.list(entries, [&] { return keepGoing(); });
    if (stopped_)
        return true;
    if (result != 0) {
        cannotRead("folder " + path, result);
        if (entries.empty())
            return false;
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });

    const bool opensUnit = !inUnit && rules_.keepTogether == depth;
    if (opensUnit)
        catalogue_.units.push_back(
            {static_cast<int>(catalogue_.files.size()), 0, static_cast<std::uint32_t>(path.size())});
    const std::string prefix = path == "/" ? path : path + "/";
    for (const FolderEntry &each : entries) {
        if (!keepGoing())
            break;
        entry(handle, identity, each, prefix, depth, inUnit || opensUnit);
    }
    if (opensUnit && catalogue_.units.back().fileCount == 0)
        catalogue_.units.pop_back(); // a folder kept together that holds no file
    return true;
}

void Scan::entry(const FolderHandle &folder, const Identity &folderIdentity, const FolderEntry &entry,
                 const std::string &prefix, int depth, bool inUnit)
{
    if (rules_.isOutput && rules_.isOutput(folderIdentity.device, folderIdentity.inode, entry.name))
        return;
    std::string path = prefix + entry.name;
    struct stat status = entry.status;
    if (S_ISLNK(status.st_mode) && rules_.followLinks) {
        struct stat target {};
        if (const int error = folder.statusOf(entry.name, true, target))
            return cannotRead(path, error);
        status = target;
    }
    const bool isFolder = S_ISDIR(status.st_mode);
    if (excludedHere(path, isFolder))
        return;
    if (isFolder) {
        if (deeperThanAllowed(depth + 1))
            return;
        const FolderHandle subfolder = folder.subfolder(entry.name, S_ISLNK(entry.status.st_mode));
        if (!subfolder.isOpen())
            return cannotRead("folder " + path, subfolder.error());
        this->folder(subfolder, path, depth + 1, inUnit);
        return;
    }
    if (!givenEntries_.empty() && givenEntries_.contains({folderIdentity, entry.name}))
        return; // given as a file of its own before
    if (S_ISLNK(status.st_mode) && !rules_.followLinks)
        linkAsLink(path, status, inUnit, [&](std::string &target) { return folder.linkTarget(entry.name, target); });
    else if (S_ISREG(status.st_mode))
        addFile(path, status, status.st_size, {}, inUnit);
    else
        special(path);
}

void Scan::linkAsLink(const std::string &path, const struct stat &status, bool inUnit,
                      const std::function<int(std::string &)> &readTarget)
{
    std::string target;
    if (const int error = readTarget(target))
        return cannotRead(path, error);
    addFile(path, status, 0, target, inUnit);
}

void Scan::addFile(std::string_view path, const struct stat &status, std::int64_t size, std::string_view linkTarget,
                   bool inUnit)
{
    if (pathTaken(path))
        return;
    if (!inUnit)
        catalogue_.units.push_back(
            {static_cast<int>(catalogue_.files.size()), 0, static_cast<std::uint32_t>(path.size())});
    const std::size_t unit = catalogue_.units.size() - 1;
    ++catalogue_.units.back().fileCount;
    // The image makers store the data of a file's names once: a name in the unit that already
    // brings it adds none. Names in other units are counted whole, as they may go on other discs.
    const bool known = status.st_ino != 0; // not for listed sizes
    if (inUnit && size > 0 && known && (status.st_nlink > 1 || rules_.followLinks)) {
        const auto [carrier, added] = dataUnit_.try_emplace(identityOf(status), unit);
        if (!added && carrier->second == unit)
            size = 0;
        carrier->second = unit;
    }
    // Only a file with several names, or one reached through a followed link, can come again.
    std::uint32_t dataKey = 0;
    if (known && linkTarget.empty()) {
        dataKey = static_cast<std::uint32_t>(catalogue_.files.size() + 1);
        if (status.st_nlink > 1 || rules_.followLinks)
            named_.emplace_back(identityOf(status), static_cast<std::uint32_t>(catalogue_.files.size()));
    }
    catalogue_.add(path, size, static_cast<std::uint32_t>(catalogue_.roots.size() - 1), discPathAt_, linkTarget)
        .dataKey = dataKey;
}

// Opens the unit that the listed `name` belongs to, unless it is open already; false when the
// name is a unit of its own. The unit is the folder `keepTogether` levels below the list's top.
bool Scan::openUnitOf(const std::string &name)
{
    if (!rules_.keepTogether)
        return false;
    const std::string_view onDisc = std::string_view(name).substr(discPathAt_);
    std::size_t end = 0;
    for (int level = 0; level < *rules_.keepTogether; ++level) {
        end = onDisc.find('/', end);
        if (end == std::string_view::npos)
            return false;
        ++end;
    }
    const std::string_view folder = onDisc.substr(0, end);
    const auto fileCount = static_cast<int>(catalogue_.files.size());
    const bool open = !catalogue_.units.empty() && catalogue_.units.back().fileCount > 0 &&
                      catalogue_.units.back().firstFile + catalogue_.units.back().fileCount == fileCount;
    if (open && listUnit_ == folder)
        return true;
    listUnit_ = folder;
    // The unit's path is the first name's beginning; a list kept together whole is named by its root.
    catalogue_.units.push_back({fileCount, 0, static_cast<std::uint32_t>(end == 0 ? 0 : discPathAt_ + end - 1)});
    return true;
}

void Scan::list(const FileList &list)
{
    if (!keepGoing())
        return;
    catalogue_.roots.push_back(list.source);
    ++catalogue_.readablePaths;
    listUnit_.reset();
    // Names in the order a scan of their tree would give, each path on the disc once.
    std::vector<std::size_t> order(list.names.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<std::string_view> pathsOnDisc;
    pathsOnDisc.reserve(list.names.size());
    for (const std::string &name : list.names)
        pathsOnDisc.push_back(std::string_view(name).substr(listedDiscPathAt(name)));
    const auto onDisc = [&](std::size_t index) { return pathsOnDisc[index]; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return inScanOrder(onDisc(a), onDisc(b)) || (onDisc(a) == onDisc(b) && list.names[a] < list.names[b]);
    });
    // A name listed twice is one file; two names for one path on a disc are claimed as any two.
    order.erase(std::unique(order.begin(), order.end(),
                            [&](std::size_t a, std::size_t b) { return list.names[a] == list.names[b]; }),
                order.end());
    // Left out: names deeper than allowed, and those excluded themselves or by a folder above.
    std::erase_if(order, [&](std::size_t index) {
        const std::string_view path = onDisc(index);
        if (deeperThanAllowed(static_cast<int>(std::count(path.begin(), path.end(), '/'))))
            return true;
        for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1))
            if (excluded(rules_.excluded, path.substr(0, slash), true))
                return true;
        return false;
    });
    if (list.sizes.empty())
        listedFiles(list, order);
    else
        listedSizes(list, order);
}

void Scan::listedFiles(const FileList &list, const std::vector<std::size_t> &order)
{
    for (const std::size_t index : order) {
        if (!keepGoing())
            return;
        const std::string &name = list.names[index];
        discPathAt_ = belowAt_ = listedDiscPathAt(name);
        struct stat status {};
        if (lstat(name.c_str(), &status) != 0) {
            cannotRead(name, errno);
            continue;
        }
        if (S_ISLNK(status.st_mode) && rules_.followLinks) {
            struct stat target {};
            if (stat(name.c_str(), &target) != 0) {
                cannotRead(name, errno);
                continue;
            }
            status = target;
        }
        if (S_ISDIR(status.st_mode)) {
            ++foldersListed_;
            continue;
        }
        if (excludedHere(name, false) || reachedBefore(name))
            continue;
        const bool inUnit = openUnitOf(name);
        if (S_ISLNK(status.st_mode)) {
            linkAsLink(name, status, inUnit, [&](std::string &target) { return linkTargetOf(name, target); });
        } else if (S_ISREG(status.st_mode)) {
            addFile(name, status, status.st_size, {}, inUnit);
        } else {
            special(name);
        }
        if (inUnit && catalogue_.units.back().fileCount == 0)
            catalogue_.units.pop_back();
    }
}

void Scan::listedSizes(const FileList &list, const std::vector<std::size_t> &order)
{
    // `du -ab` lists every folder with its total after its files: a name that has names below
    // it, or the list's top itself, is such a total.
    std::unordered_set<std::string_view> folders;
    for (const std::string_view name : list.names) {
        for (std::size_t slash = name.find('/', listedDiscPathAt(name)); slash != std::string_view::npos;
             slash = name.find('/', slash + 1))
            folders.insert(name.substr(listedDiscPathAt(name), slash - listedDiscPathAt(name)));
    }
    struct stat unknown {}; // not on this machine: no identity, one name
    unknown.st_nlink = 1;
    for (const std::size_t index : order) {
        const std::string &name = list.names[index];
        discPathAt_ = belowAt_ = listedDiscPathAt(name);
        const std::string_view onDisc = std::string_view(name).substr(discPathAt_);
        if (onDisc.empty() || folders.contains(onDisc) || excludedHere(name, false))
            continue;
        const bool inUnit = openUnitOf(name);
        unknown.st_size = list.sizes[index];
        addFile(name, unknown, list.sizes[index], {}, inUnit);
        if (inUnit && catalogue_.units.back().fileCount == 0)
            catalogue_.units.pop_back();
    }
}

} // namespace

Catalogue scanFiles(const std::vector<std::string> &paths, const std::vector<FileList> &lists, const ScanRules &rules,
                    const std::function<void(const std::string &)> &warn)
{
    Catalogue catalogue;
    Scan scan(rules, warn, catalogue, paths.size() > 1, paths.size() + lists.size() > 1 || !lists.empty());
    for (const std::string &given : paths)
        scan.path(given);
    for (const FileList &list : lists)
        scan.list(list);
    scan.finish();
    return catalogue;
}
