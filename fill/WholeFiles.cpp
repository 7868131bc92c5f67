// The temporary name is made by mkstemp in the target's folder, so that the rename stays on one
// file system; renameat2's RENAME_NOREPLACE refuses a name that appeared meanwhile.
#include "fill/WholeFiles.h"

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
        unlink(pending.temporary.c_str());
}

std::string WholeFiles::add(const std::string &path, const std::function<void(std::ostream &)> &write)
{
    struct stat existing {};
    if (!replace_ && lstat(path.c_str(), &existing) == 0)
        return path + " exists (--force replaces it)";
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return failure(path, errno);
    platform::CheckedOutput buffer(descriptor);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    int error = fsync(descriptor) == 0 ? 0 : errno;
    const int closeError = buffer.close();
    error = closeError != 0 ? closeError : error;
    if (error != 0) {
        unlink(temporary.c_str());
        return failure(path, error);
    }
    pending_.push_back({path, std::move(temporary)});
    return {};
}

std::string WholeFiles::commit()
{
    std::string reason;
    while (!pending_.empty()) {
        const Pending &pending = pending_.front();
        const int renamed =
            replace_ ? std::rename(pending.temporary.c_str(), pending.path.c_str())
                     : renameat2(AT_FDCWD, pending.temporary.c_str(), AT_FDCWD, pending.path.c_str(), RENAME_NOREPLACE);
        if (renamed != 0) {
            reason = errno == EEXIST ? pending.path + " exists (--force replaces it)" : failure(pending.path, errno);
            break;
        }
        pending_.erase(pending_.begin());
    }
    return reason;
}
