// The directory listing over opendir/readdir (subfolders through openat on their parent), and
// the folder test.
#include "platform/DirectoryListing.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct DirectoryHandle {
    DIR *directory = nullptr;
    int attributeMask = 0;
    int unreadEntry = 0; // the errno of the first entry passed over for its own attributes

    DirectoryHandle(DIR *opened, int mask) : directory(opened), attributeMask(mask) {}
    ~DirectoryHandle() { closedir(directory); }
    DirectoryHandle(const DirectoryHandle &) = delete;
    DirectoryHandle &operator=(const DirectoryHandle &) = delete;
};

namespace {

std::function<void(const TSearchRec &)> entryHandOutHook;

// The folder part of a "folder/*.*" or "folder/*" pattern; false for any other pattern.
bool folderOfPattern(std::string_view pattern, std::string &folder)
{
    for (std::string_view wildcard : {"*.*", "*"}) {
        if (pattern.ends_with(wildcard)) {
            pattern.remove_suffix(wildcard.size());
            if (!pattern.empty() && !pattern.ends_with('/'))
                return false; // a name prefix such as "folder/x*" would select, not list all
            folder = pattern.empty() ? "." : std::string(pattern);
            return true;
        }
    }
    return false;
}

// Fills `record` from one entry: 0, ENOENT when the entry is to be passed over silently (gone,
// or a link that leads to nothing readable), or the errno for which its own attributes could
// not be read.
int describeEntry(int folder, const char *name, TSearchRec &record)
{
    struct stat status {};
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const bool symbolicLink = S_ISLNK(status.st_mode);
    if (symbolicLink && fstatat(folder, name, &status, 0) != 0)
        return ENOENT;

    record.Name = name;
    record.Attr = 0;
    record.Size = 0;
    if (name[0] == '.')
        record.Attr |= faHidden;
    if (S_ISDIR(status.st_mode))
        record.Attr |= symbolicLink ? faSymLinkToFolder : faDirectory;
    else
        record.Size = status.st_size;
    return 0;
}

int readNextEntry(TSearchRec &record)
{
    DirectoryHandle &handle = *record.handle;
    const int folder = dirfd(handle.directory);
    for (;;) {
        errno = 0;
        const dirent *entry = readdir(handle.directory);
        if (entry == nullptr) {
            if (errno != 0)
                return errno;
            return handle.unreadEntry != 0 ? handle.unreadEntry : ENOENT;
        }
        const int described = describeEntry(folder, entry->d_name, record);
        if (described == 0 && (record.Attr & ~handle.attributeMask) == 0) {
            if (entryHandOutHook)
                entryHandOutHook(record);
            return 0;
        }
        if (described != 0 && described != ENOENT && handle.unreadEntry == 0)
            handle.unreadEntry = described;
    }
}

// Takes over `directory` and hands out its first entry.
int startListing(DIR *directory, int attributeMask, TSearchRec &record)
{
    record.handle = std::make_shared<DirectoryHandle>(directory, attributeMask);
    const int result = readNextEntry(record);
    if (result != 0)
        record.handle.reset();
    return result;
}

} // namespace

int FindFirst(const std::string &pattern, int attributeMask, TSearchRec &record)
{
    record.handle.reset();
    std::string folder;
    if (!folderOfPattern(pattern, folder))
        return EINVAL;
    DIR *directory = opendir(folder.c_str());
    if (directory == nullptr)
        return errno;
    return startListing(directory, attributeMask, record);
}

int FindFirstIn(const TSearchRec &parent, const std::string &name, int attributeMask, TSearchRec &record)
{
    record.handle.reset();
    if (!parent.handle)
        return EBADF;
    const int descriptor = openSubfolder(dirfd(parent.handle->directory), name);
    if (descriptor < 0)
        return errno;
    DIR *directory = fdopendir(descriptor);
    if (directory == nullptr) {
        const int error = errno;
        close(descriptor);
        return error;
    }
    return startListing(directory, attributeMask, record);
}

int openSubfolder(int folder, const std::string &name)
{
    return openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void setEntryHandOutHook(std::function<void(const TSearchRec &)> hook)
{
    entryHandOutHook = std::move(hook);
}

int FindNext(TSearchRec &record)
{
    if (!record.handle)
        return EBADF;
    return readNextEntry(record);
}

void FindClose(TSearchRec &record)
{
    record.handle.reset();
}

bool DirectoryExists(const std::string &path)
{
    struct stat status {};
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace platform
