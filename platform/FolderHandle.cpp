// The folder handle over openat, fdopendir and fstatat.
#include "platform/FolderHandle.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

} // namespace

FolderHandle FolderHandle::open(const std::string &path)
{
    const int descriptor = ::open(path.c_str(), folderFlags);
    return {descriptor, descriptor < 0 ? errno : 0};
}

FolderHandle::FolderHandle(FolderHandle &&other) noexcept : descriptor_(other.descriptor_), error_(other.error_)
{
    other.descriptor_ = -1;
}

FolderHandle &FolderHandle::operator=(FolderHandle &&other) noexcept
{
    if (this != &other) {
        if (descriptor_ >= 0)
            close(descriptor_);
        descriptor_ = other.descriptor_;
        error_ = other.error_;
        other.descriptor_ = -1;
    }
    return *this;
}

FolderHandle::~FolderHandle()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

FolderHandle FolderHandle::subfolder(const std::string &name, bool throughLink) const
{
    if (descriptor_ < 0)
        return {-1, EBADF};
    const int descriptor = openat(descriptor_, name.c_str(), folderFlags | (throughLink ? 0 : O_NOFOLLOW));
    return {descriptor, descriptor < 0 ? errno : 0};
}

int FolderHandle::list(std::vector<FolderEntry> &entries, const std::function<bool()> &keepGoing) const
{
    // A descriptor of its own for the listing, so that this one's position never moves.
    const int listed = descriptor_ < 0 ? -1 : openat(descriptor_, ".", folderFlags);
    if (listed < 0)
        return descriptor_ < 0 ? EBADF : errno;
    DIR *directory = fdopendir(listed);
    if (directory == nullptr) {
        const int error = errno;
        close(listed);
        return error;
    }
    int result = 0;
    for (;;) {
        if (keepGoing && !keepGoing()) {
            result = ECANCELED;
            break;
        }
        errno = 0;
        const dirent *entry = readdir(directory);
        if (entry == nullptr) {
            result = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        FolderEntry &added = entries.emplace_back();
        added.name = name;
        if (fstatat(descriptor_, entry->d_name, &added.status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                entries.pop_back(); // gone since it was listed
                continue;
            }
            result = errno;
            entries.pop_back();
            break;
        }
    }
    closedir(directory);
    return result;
}

int FolderHandle::status(struct stat &status) const
{
    if (descriptor_ < 0)
        return EBADF;
    return fstat(descriptor_, &status) == 0 ? 0 : errno;
}

int FolderHandle::statusOf(const std::string &name, bool followLink, struct stat &status) const
{
    if (descriptor_ < 0)
        return EBADF;
    return fstatat(descriptor_, name.c_str(), &status, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int FolderHandle::linkTarget(const std::string &name, std::string &target) const
{
    if (descriptor_ < 0)
        return EBADF;
    // A target as long as the buffer may have been cut short: read it again with more room.
    for (std::size_t room = 256;; room *= 2) {
        target.resize(room);
        const ssize_t length = readlinkat(descriptor_, name.c_str(), target.data(), room);
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) < room) {
            target.resize(static_cast<std::size_t>(length));
            return 0;
        }
    }
}

} // namespace platform
