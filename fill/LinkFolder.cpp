// Only links are made and removed: unlinking a hard link leaves the file at its other names.
#include "fill/LinkFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string failure(const std::string &what, int error)
{
    return what + ": " + std::strerror(error);
}

// Makes the folders above `path` below `top`.
int makeParents(const std::string &top, std::string_view path)
{
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = top + "/" + std::string(path.substr(0, slash));
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

std::string linkInto(const std::string &top, const Catalogue &catalogue, const ScannedFile &file, bool symbolic)
{
    const std::string onDisc = catalogue.discPath(file);
    const std::string to = top + "/" + onDisc;
    if (const int error = makeParents(top, onDisc))
        return failure("cannot make the folders of " + to, error);
    if (!file.linkTarget().empty()) {
        if (symlink(std::string(file.linkTarget()).c_str(), to.c_str()) != 0)
            return failure("cannot make the link " + to, errno);
        return {};
    }
    // A followed link's path names the file it leads to: that file is linked, not the link.
    const std::string from = catalogue.path(file);
    if (!symbolic && linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return {};
    if (!symbolic && errno != EXDEV && errno != EPERM)
        return failure("cannot link " + from + " as " + to, errno);
    std::error_code error;
    const fs::path source = fs::absolute(from, error);
    if (error || symlink(source.c_str(), to.c_str()) != 0)
        return failure("cannot link " + from + " as " + to, error ? error.value() : errno);
    return {};
}

} // namespace

std::string linkFolderName(const std::string &dir, int number)
{
    return dir + "/disc-" + std::to_string(number);
}

std::string firstLosableFile(const std::string &folder)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        struct stat status {};
        if (lstat(it->path().c_str(), &status) != 0)
            return it->path().string();
        if (S_ISREG(status.st_mode) ? status.st_nlink < 2 : !S_ISDIR(status.st_mode) && !S_ISLNK(status.st_mode))
            return it->path().string();
    }
    return error ? folder : std::string();
}

std::string makeLinkFolder(const std::string &dir, int number, const Catalogue &catalogue,
                           const std::vector<int> &units, bool symbolic, bool replace)
{
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        return failure("cannot make " + dir, errno);
    std::string building = dir + "/.disc-" + std::to_string(number) + ".XXXXXX";
    if (mkdtemp(building.data()) == nullptr)
        return failure("cannot make a folder in " + dir, errno);
    std::string reason;
    for (const int unit : units) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        for (int file = files.firstFile; reason.empty() && file < files.firstFile + files.fileCount; ++file)
            reason = linkInto(building, catalogue, catalogue.files[std::size_t(file)], symbolic);
    }
    const std::string folder = linkFolderName(dir, number);
    std::error_code error;
    if (reason.empty() && replace && fs::exists(fs::symlink_status(folder, error))) {
        if (const std::string losable = firstLosableFile(folder); !losable.empty())
            reason = folder + " holds " + losable + ", which replacing it would lose";
        else if (fs::remove_all(folder, error); error)
            reason = failure("cannot remove " + folder, error.value());
    }
    if (reason.empty() && renameat2(AT_FDCWD, building.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0)
        reason = errno == EEXIST || errno == ENOTEMPTY ? folder + " exists (--force replaces it)"
                                                       : failure("cannot name " + folder, errno);
    if (!reason.empty())
        fs::remove_all(building, error);
    return reason;
}
