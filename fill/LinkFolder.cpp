// Only links are made and removed: unlinking a hard link leaves the file at its other names.
#include "fill/LinkFolder.h"

#include "fill/FolderReplace.h"
#include "fill/Umask.h"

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
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

// A hard link at `to` to the file open as `file`: by the handle itself where the system lets
// us (AT_EMPTY_PATH needs a capability), else through its name in /proc.
int linkHandle(int file, const std::string &to)
{
    if (linkat(file, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    const std::string byName = "/proc/self/fd/" + std::to_string(file);
    return linkat(AT_FDCWD, byName.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

std::string linkInto(const std::string &top, const Catalogue &catalogue, const ScannedFile &file,
                     const LinkFolderRequest &request)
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
    const int opened = open(from.c_str(), O_PATH | O_CLOEXEC | (request.followLinks ? 0 : O_NOFOLLOW));
    if (opened < 0)
        return failure("cannot link " + from, errno);
    struct stat status {};
    int error = fstat(opened, &status) != 0 ? errno : S_ISREG(status.st_mode) ? 0 : -1;
    if (error == 0 && !request.symbolic)
        error = linkHandle(opened, to);
    close(opened);
    if (error == -1)
        return from + " is no longer a file: it changed after it was read";
    if (error == 0 && !request.symbolic)
        return {};
    if (error != 0 && error != EXDEV && error != EPERM)
        return failure("cannot link " + from + " as " + to, error);
    std::error_code absolute;
    const fs::path source = fs::absolute(from, absolute);
    if (absolute || symlink(source.c_str(), to.c_str()) != 0)
        return failure("cannot link " + from + " as " + to, absolute ? absolute.value() : errno);
    return {};
}

bool isDiscNumber(std::string_view digits)
{
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::string linkFolderName(const std::string &dir, int number)
{
    return dir + "/disc-" + std::to_string(number);
}

bool isLinkFolderEntry(std::string_view name)
{
    if (name.starts_with("disc-"))
        return isDiscNumber(name.substr(5));
    if (!name.starts_with(".disc-"))
        return false;
    // ".disc-N.XXXXXX" while built, ".disc-N.old.XXXXXX" while replaced
    name.remove_prefix(6);
    const std::size_t dot = name.find('.');
    return dot != std::string_view::npos && isDiscNumber(name.substr(0, dot));
}

std::function<bool(std::uint64_t, std::uint64_t, std::string_view)> linkFolderEntries(const std::string &dir)
{
    struct stat status {};
    if (stat(dir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    return [device = std::uint64_t(status.st_dev), inode = std::uint64_t(status.st_ino)](
               std::uint64_t folderDevice, std::uint64_t folderInode, std::string_view name) {
        return folderDevice == device && folderInode == inode && isLinkFolderEntry(name);
    };
}

std::string makeLinkFolder(const std::string &dir, int number, const Catalogue &catalogue,
                           const std::vector<int> &units, const LinkFolderRequest &request)
{
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST)
        return failure("cannot make " + dir, errno);
    std::string building = dir + "/.disc-" + std::to_string(number) + ".XXXXXX";
    if (mkdtemp(building.data()) == nullptr)
        return failure("cannot make a folder in " + dir, errno);
    std::string reason;
    if (chmod(building.c_str(), 0777 & ~currentUmask()) != 0)
        reason = failure("cannot make a folder in " + dir, errno);
    for (const int unit : units) {
        const Unit &files = catalogue.units[std::size_t(unit)];
        for (int file = files.firstFile; reason.empty() && file < files.firstFile + files.fileCount; ++file)
            reason = linkInto(building, catalogue, catalogue.files[std::size_t(file)], request);
    }
    const std::string folder = linkFolderName(dir, number);
    struct stat existing {};
    if (reason.empty() && request.replace && lstat(folder.c_str(), &existing) == 0)
        reason = replaceFolder(folder, building);
    else if (reason.empty() && renameat2(AT_FDCWD, building.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0)
        reason = errno == EEXIST || errno == ENOTEMPTY ? folder + " exists (--force replaces it)"
                                                       : failure("cannot name " + folder, errno);
    std::error_code error;
    if (!reason.empty())
        fs::remove_all(building, error);
    return reason;
}
