// The temporary name is made by mkstemp in the target's folder, so that the rename stays on one
// file system; renameat2's RENAME_NOREPLACE refuses a name that appeared meanwhile, and
// RENAME_EXCHANGE lets the file replaced be looked at before it goes.
#include "fill/WholeFiles.h"

#include "fill/Umask.h"
#include "platform/CheckedOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string failure(const std::string &path, int error)
{
    return "cannot write " + path + ": " + std::strerror(error);
}

} // namespace

WholeFiles::~WholeFiles()
{
    for (const Pending &pending : pending_)
        if (!pending.temporary.empty())
            unlink(pending.temporary.c_str());
}

std::string WholeFiles::refusal(const std::string &path, const struct stat &existing) const
{
    if (!replacing_)
        return path + " exists (--force replaces it)";
    if (!S_ISREG(existing.st_mode) || !replaceable_.contains({existing.st_dev, existing.st_ino}))
        return path + " changed after it was checked: it is kept";
    return {};
}

std::string WholeFiles::add(const std::string &path, const std::function<void(std::ostream &)> &write)
{
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0)
        if (std::string reason = refusal(path, existing); !reason.empty())
            return reason;
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return failure(path, errno);
    platform::CheckedOutput buffer(descriptor);
    std::ostream out(&buffer);
    int error = fchmod(descriptor, 0666 & ~currentUmask()) == 0 ? 0 : errno;
    if (error == 0) {
        write(out);
        out.flush();
        error = fsync(descriptor) == 0 ? 0 : errno;
    }
    const int closeError = buffer.close();
    error = closeError != 0 ? closeError : error;
    if (error != 0) {
        unlink(temporary.c_str());
        return failure(path, error);
    }
    pending_.push_back({path, std::move(temporary)});
    return {};
}

std::string WholeFiles::takeName(Pending &pending) const
{
    const char *const temporary = pending.temporary.c_str();
    const char *const path = pending.path.c_str();
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EEXIST)
        return failure(pending.path, errno);
    if (!replacing_)
        return pending.path + " exists (--force replaces it)";
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_EXCHANGE) != 0)
        return failure(pending.path, errno);
    struct stat replaced {};
    std::string reason =
        lstat(temporary, &replaced) == 0 ? refusal(pending.path, replaced) : failure(pending.path, errno);
    if (reason.empty() && unlink(temporary) != 0)
        reason = failure(pending.path, errno);
    if (!reason.empty() && renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_EXCHANGE) != 0) {
        reason += "; it is kept as " + pending.temporary;
        pending.temporary.clear(); // not ours to remove
    }
    return reason;
}

std::string WholeFiles::commit()
{
    while (!pending_.empty()) {
        if (std::string reason = takeName(pending_.front()); !reason.empty())
            return reason;
        pending_.erase(pending_.begin());
    }
    return {};
}
