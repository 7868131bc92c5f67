// A folder read by handle: each subfolder is opened relative to the folder it was listed in and
// never through a symbolic link, so a folder swapped for a link while a tree is read cannot lead
// the reader outside the tree.
#pragma once

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;   // the bytes the file system holds
    struct stat status; // of the entry itself: a link is a link
};

class FolderHandle {
public:
    // A folder named by the user: links on the way to it and at its end are followed.
    static FolderHandle open(const std::string &path);

    FolderHandle() = default;
    FolderHandle(FolderHandle &&other) noexcept;
    FolderHandle &operator=(FolderHandle &&other) noexcept;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;
    ~FolderHandle();

    bool isOpen() const { return descriptor_ >= 0; }
    // Why it could not be opened: an errno value, 0 when open.
    int error() const { return error_; }

    // A subfolder of this folder. A link in its place is refused (ELOOP, or ENOTDIR), unless
    // `throughLink` asks for the folder a link names.
    FolderHandle subfolder(const std::string &name, bool throughLink = false) const;

    // Every entry but "." and "..", in the order the file system lists them; 0, or the errno
    // value that ended the listing early. Asks `keepGoing` before each entry and stops with
    // ECANCELED when it says no.
    int list(std::vector<FolderEntry> &entries, const std::function<bool()> &keepGoing = {}) const;

    // The folder itself (fstat); 0 or an errno value.
    int status(struct stat &status) const;
    // The entry `name` in this folder, following a link when `followLink`; 0 or an errno value.
    int statusOf(const std::string &name, bool followLink, struct stat &status) const;
    // The target of the link `name` in this folder, byte for byte; 0 or an errno value.
    int linkTarget(const std::string &name, std::string &target) const;

private:
    FolderHandle(int descriptor, int error) : descriptor_(descriptor), error_(error) {}

    int descriptor_ = -1;
    int error_ = 0;
};

} // namespace platform
