// The checks run twice: before the search, so that a refusal costs no search, and once the plan
// is made, before it is printed, for the discs it has.
#include "fill/DiscFiles.h"

#include "fill/FolderReplace.h"
#include "fill/PlanOutput.h"
#include "fill/WholeFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace {

constexpr int exitWriteFailed = 1;

std::vector<int> discNumbers(int onlyDisc, int discCount)
{
    if (onlyDisc != 0)
        return {onlyDisc};
    std::vector<int> numbers;
    for (int number = 1; number <= discCount; ++number)
        numbers.push_back(number);
    return numbers;
}

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::pair<std::uint64_t, std::uint64_t> identityOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino};
}

// The first of `names` (by identity) that is a file or list read, as the name it is written to.
std::optional<std::string> nameRead(const DiscFilesRequest &request, const Catalogue &catalogue,
                                    const std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> &names)
{
    const auto known = [&](const std::string &path, bool follow) -> const std::string * {
        struct stat status {};
        if ((follow ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0)
            return nullptr;
        const auto found = names.find(identityOf(status));
        return found == names.end() ? nullptr : &found->second;
    };
    for (const std::string &root : catalogue.roots)
        if (const std::string *name = known(root, true))
            return *name;
    for (const ScannedFile &file : catalogue.files)
        if (const std::string *name = known(catalogue.path(file), request.followLinks && file.linkTarget().empty()))
            return *name;
    return std::nullopt;
}

// The first name of the files on the discs `numbers` (every file before there is a plan) that
// the catalogue's form cannot hold.
std::optional<std::string> unlistable(const DiscFilesRequest &request, const Catalogue &catalogue,
                                      const std::vector<int> &numbers, const DiscPlan *plan)
{
    if (plan == nullptr) {
        std::vector<int> every(catalogue.units.size());
        for (std::size_t unit = 0; unit < every.size(); ++unit)
            every[unit] = static_cast<int>(unit);
        return unlistableFile(catalogue, every, request.form);
    }
    for (const int number : numbers)
        if (auto file = unlistableFile(catalogue, plan->discs[std::size_t(number - 1)].units, request.form))
            return file;
    return std::nullopt;
}

std::string catalogueRefusal(const DiscFilesRequest &request, const Catalogue &catalogue,
                             const std::vector<int> &numbers, const DiscPlan *plan, ReplaceableFiles &replaceable)
{
    if (const auto file = unlistable(request, catalogue, numbers, plan))
        return "a list of lines cannot hold a name with a newline: " + listFieldText(*file) +
               " (--catalogue-format null can)";
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> existing;
    for (const int number : numbers) {
        const std::string name = catalogueName(*request.catalogue, number);
        struct stat status {};
        if (lstat(name.c_str(), &status) != 0) {
            struct stat folder {};
            const int error = errno != ENOENT                              ? errno
                              : stat(folderOf(name).c_str(), &folder) != 0 ? errno
                              : !S_ISDIR(folder.st_mode)                   ? ENOTDIR
                                                                           : 0;
            if (error != 0)
                return "cannot write " + name + ": " + std::strerror(error);
            continue;
        }
        if (!request.replace)
            return name + " exists (--force replaces it)";
        if (!S_ISREG(status.st_mode))
            return name + " is not a regular file: --force replaces nothing else";
        existing.emplace(identityOf(status), name);
        replaceable.insert(identityOf(status));
    }
    if (!existing.empty())
        if (const auto name = nameRead(request, catalogue, existing))
            return *name + " is one of the files read: --force never replaces it";
    return {};
}

std::string linkDirRefusal(const DiscFilesRequest &request, const std::vector<int> &numbers)
{
    if (request.sizesListed)
        return "the files of --sizes-from are not here to link";
    struct stat dir {};
    if (stat(request.linkDir->c_str(), &dir) == 0 && !S_ISDIR(dir.st_mode))
        return *request.linkDir + " is not a folder";
    for (const int number : numbers) {
        const std::string folder = linkFolderName(*request.linkDir, number);
        struct stat status {};
        if (lstat(folder.c_str(), &status) != 0)
            continue;
        if (!request.replace)
            return folder + " exists (--force replaces it)";
        if (!S_ISDIR(status.st_mode))
            return folder + " is not a folder: --force replaces nothing else";
        if (const std::string losable = firstLosableEntry(folder); !losable.empty())
            return folder + " holds " + losable + ", which replacing it would lose";
    }
    return {};
}

// Discs 1 to `discCount`, or --disc K's alone; every file read before there is a `plan`.
DiscFilesCheck checkFor(const DiscFilesRequest &request, const Catalogue &catalogue, int discCount,
                        const DiscPlan *plan)
{
    DiscFilesCheck check;
    const std::vector<int> numbers = discNumbers(request.onlyDisc, discCount);
    if (request.catalogue)
        if (const std::string reason = catalogueRefusal(request, catalogue, numbers, plan, check.replaceable);
            !reason.empty())
            check.refusal = "--catalogue: " + reason;
    if (request.linkDir && check.refusal.empty())
        if (const std::string reason = linkDirRefusal(request, numbers); !reason.empty())
            check.refusal = "--link-dir: " + reason;
    return check;
}

} // namespace

DiscFilesCheck checkDiscFilesBeforeSearch(const DiscFilesRequest &request, const Catalogue &catalogue, int discsAsked)
{
    const int unitCount = static_cast<int>(std::min<std::size_t>(catalogue.units.size(), INT_MAX));
    return checkFor(request, catalogue, std::max(1, discsAsked == 0 ? unitCount : std::min(discsAsked, unitCount)),
                    nullptr);
}

DiscFilesCheck checkDiscFiles(const DiscFilesRequest &request, const Catalogue &catalogue, const DiscPlan &plan)
{
    return checkFor(request, catalogue, static_cast<int>(plan.discs.size()), &plan);
}

WrittenDiscFiles writeDiscFiles(const DiscFilesRequest &request, const DiscFilesCheck &check,
                                const Catalogue &catalogue, const DiscPlan &plan,
                                const std::function<void(const std::string &)> &warn,
                                const std::function<bool()> &keepGoing)
{
    WrittenDiscFiles written;
    const std::vector<int> numbers = discNumbers(request.onlyDisc, static_cast<int>(plan.discs.size()));
    const auto unitsOf = [&](int number) -> const std::vector<int> & {
        return plan.discs[std::size_t(number - 1)].units;
    };
    const auto failed = [&](const std::string &reason) {
        warn(reason);
        written.status = exitWriteFailed;
        return written;
    };
    if (request.catalogue) {
        WholeFiles files(request.replace, check.replaceable);
        for (const int number : numbers) {
            if (!keepGoing()) {
                written.cutShort = true;
                return written; // the catalogues begun go with `files`
            }
            const std::string reason = files.add(catalogueName(*request.catalogue, number), [&](std::ostream &out) {
                writeCatalogue(out, catalogue, unitsOf(number), request.form);
            });
            if (!reason.empty())
                return failed("--catalogue: " + reason);
        }
        if (const std::string reason = files.commit(); !reason.empty())
            return failed("--catalogue: " + reason);
    }
    if (request.linkDir) {
        const LinkFolderRequest link{request.symbolic, request.followLinks, request.replace};
        for (const int number : numbers) {
            if (!keepGoing()) {
                written.cutShort = true;
                return written;
            }
            if (const std::string reason = makeLinkFolder(*request.linkDir, number, catalogue, unitsOf(number), link);
                !reason.empty())
                return failed("--link-dir: " + reason);
        }
    }
    return written;
}
