// Every folder is opened by handle below the one before (O_NOFOLLOW), and every entry is checked
// again, by device, inode and type, right before it is removed: a link put in a folder's place
// leads nowhere, and a name that now holds something else is kept.
#include "fill/FolderReplace.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// One name as it was read, kept so that removal can check that the name still holds the same
// thing; `type` holds only the `S_IFMT` bits, and `children` is filled for folders alone.
struct Entry {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t type = 0;
    std::vector<Entry> children{}; // a folder's
};

// A file's names inside the folder, against all it has.
struct Names {
    // `links` is the file's link count as last read and `inside` counts its names met in the tree;
    // the file would be lost when `inside >= links`.
    nlink_t links = 0;
    nlink_t inside = 0;
    std::string first; // path
};

using Files = std::map<std::pair<dev_t, ino_t>, Names>;

// Owns one descriptor and closes it on destruction; a negative value stands for a failed open.
// Copies are deleted so the descriptor is never closed twice.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// The type is compared along with device and inode, so a name that now holds a different kind of
// thing fails the check.
bool same(const struct stat &status, const Entry &entry)
{
    return status.st_dev == entry.device && status.st_ino == entry.inode && (status.st_mode & S_IFMT) == entry.type;
}

// With `O_NOFOLLOW` a symbolic link in a folder's place fails to open, and the result is then
// negative.
Descriptor openFolder(int parent, const char *name)
{
    return Descriptor(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Reads the tree below the open folder `folder`, shown as `path`. The path of the first entry
// that would be lost, or that could not be read (it might be), or empty.
std::string readTree(int folder, const std::string &path, std::vector<Entry> &entries, Files &files)
{
    // `closedir` closes the descriptor it was given, so it gets a duplicate and the caller's
    // `folder` stays open.
    DIR *listing = fdopendir(dup(folder));
    if (listing == nullptr)
        return path;
    std::string losable;
    // `readdir` returns null both at the end and on error; `errno` is cleared so the check after
    // the loop can tell them apart.
    errno = 0;
    while (const dirent *each = readdir(listing)) {
        const std::string name = each->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string inner = path + "/" + name;
        struct stat status {};
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            losable = inner;
            break;
        }
        Entry entry{name, status.st_dev, status.st_ino, status.st_mode & S_IFMT};
        if (S_ISDIR(status.st_mode)) {
            const Descriptor subfolder = openFolder(folder, name.c_str());
            struct stat opened {};
            // The folder is checked again once open: it may have been swapped between `fstatat`
            // and `openat`.
            if (subfolder.get() < 0 || fstat(subfolder.get(), &opened) != 0 || !same(opened, entry))
                losable = inner;
            else
                losable = readTree(subfolder.get(), inner, entry.children, files);
        } else if (S_ISREG(status.st_mode)) {
            Names &names = files[{status.st_dev, status.st_ino}];
            names.links = status.st_nlink;
            // Only the first name of a file is remembered, for the report.
            if (names.inside++ == 0)
                names.first = inner;
        } else if (!S_ISLNK(status.st_mode)) {
            // FIFOs, sockets and devices have no data elsewhere, so each is losable.
            losable = inner;
        }
        entries.push_back(std::move(entry));
        if (!losable.empty())
            break;
    }
    if (losable.empty() && errno != 0)
        losable = path;
    closedir(listing);
    return losable;
}

std::string firstLosable(int folder, const std::string &path, std::vector<Entry> &entries, Files &files)
{
    if (std::string losable = readTree(folder, path, entries, files); !losable.empty())
        return losable;
    // For example, a file with two links and both names inside gives `inside` 2, not below 2, so
    // it would be lost; with one name outside, 1 < 2 and it is kept.
    for (const auto &[identity, names] : files)
        if (names.inside >= names.links)
            return names.first;
    return {};
}

// Removes the entries below `folder` that are still as they were checked, each file only while
// it has a name outside; false when anything is left.
bool removeChecked(int folder, const std::vector<Entry> &entries, Files &files)
{
    bool whole = true;
    for (const Entry &entry : entries) {
        struct stat now {};
        // A name that is gone or now holds something else is left, and the tree is reported as not
        // whole.
        if (fstatat(folder, entry.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !same(now, entry)) {
            whole = false;
            continue;
        }
        if (entry.type == S_IFDIR) {
            const Descriptor subfolder = openFolder(folder, entry.name.c_str());
            struct stat opened {};
            // A folder is removed only after all its checked entries went; `AT_REMOVEDIR` fails if
            // anything new was written into it.
            if (subfolder.get() < 0 || fstat(subfolder.get(), &opened) != 0 || !same(opened, entry) ||
                !removeChecked(subfolder.get(), entry.children, files) ||
                unlinkat(folder, entry.name.c_str(), AT_REMOVEDIR) != 0)
                whole = false;
            continue;
        }
        // Link counts matter for regular files only; symbolic links are removed without one.
        Names *names = entry.type == S_IFREG ? &files[{entry.device, entry.inode}] : nullptr;
        // For example, with `inside` 1 and a link count of 1 now, this is the file's last name, so
        // removing it would lose the data.
        if (names != nullptr && now.st_nlink <= names->inside) {
            whole = false; // its name outside went meanwhile
            continue;
        }
        if (unlinkat(folder, entry.name.c_str(), 0) != 0)
            whole = false;
        else if (names != nullptr)
            --names->inside;
    }
    return whole;
}

std::string parentOf(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    // "a" gives ".", "/a" gives "/", "x/y" gives "x".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string failure(const std::string &what, int error)
{
    return what + ": " + std::strerror(error);
}

} // namespace

std::string firstLosableEntry(const std::string &folder)
{
    // A symbolic link given as the folder fails to open, and its path is returned as losable.
    const Descriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (opened.get() < 0)
        return folder;
    std::vector<Entry> entries;
    Files files;
    return firstLosable(opened.get(), folder, entries, files);
}

std::string replaceFolder(const std::string &folder, const std::string &replacement, const ReplaceSteps &steps)
{
    struct stat old {};
    if (lstat(folder.c_str(), &old) != 0)
        return failure("cannot replace " + folder, errno);
    if (!S_ISDIR(old.st_mode))
        return folder + " is not a folder";
    const std::size_t slash = folder.find_last_of('/');
    // For "d/links" this is "d/.links.old.XXXXXX", in the same parent folder; `mkdtemp` replaces
    // the X's.
    std::string aside =
        parentOf(folder) + "/." + folder.substr(slash == std::string::npos ? 0 : slash + 1) + ".old.XXXXXX";
    if (mkdtemp(aside.data()) == nullptr)
        return failure("cannot make a folder beside " + folder, errno);
    // Renamed onto the empty folder just made: the name is ours alone.
    if (rename(folder.c_str(), aside.c_str()) != 0) {
        const int error = errno;
        rmdir(aside.c_str());
        return failure("cannot move " + folder + " aside", error);
    }
    // `RENAME_NOREPLACE` keeps anything that took the folder's name meanwhile; the old folder then
    // stays under its temporary name and the reason says so.
    const auto putBack = [&](const std::string &reason) {
        if (renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0)
            return reason + "; it is kept as " + aside;
        return reason;
    };
    const Descriptor opened(open(aside.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat moved {};
    // The folder renamed aside must be the one checked by `lstat`, or it is put back untouched.
    if (opened.get() < 0 || fstat(opened.get(), &moved) != 0 || moved.st_dev != old.st_dev ||
        moved.st_ino != old.st_ino)
        return putBack(folder + " changed while it was replaced: kept as it is now");
    std::vector<Entry> entries;
    Files files;
    if (const std::string losable = firstLosable(opened.get(), folder, entries, files); !losable.empty())
        return putBack(folder + " holds " + losable + ", which replacing it would lose");
    // At this point nothing has been removed yet.
    if (steps.checked)
        steps.checked(aside);
    // `rmdir` succeeds only when every entry went, so anything left sends the folder back to its
    // name.
    if (!removeChecked(opened.get(), entries, files) || rmdir(aside.c_str()) != 0)
        return putBack(folder + " changed while it was replaced: kept as it is now");
    // The old folder is gone by now, so there is nothing to put back.
    if (renameat2(AT_FDCWD, replacement.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0)
        return failure("cannot name " + folder, errno);
    return {};
}
