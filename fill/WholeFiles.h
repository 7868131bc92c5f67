// Files written whole or not at all: each goes to a temporary file beside it, is synced, and
// only then takes its name, never an existing file's unless that very file may be replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

class WholeFiles {
public:
    // Existing files of these device and inode numbers may be replaced, if they are regular files.
    using Replaceable = std::set<std::pair<std::uint64_t, std::uint64_t>>;

    // Without `replacing`, never over an existing file.
    explicit WholeFiles(bool replacing = false, Replaceable replaceable = {})
        : replacing_(replacing), replaceable_(std::move(replaceable))
    {
    }
    ~WholeFiles(); // removes the temporary files of a set not committed
    WholeFiles(const WholeFiles &) = delete;
    WholeFiles &operator=(const WholeFiles &) = delete;

    // Writes what `write` puts out to a temporary file for `path`, with the modes the umask
    // leaves. A one-line reason when that failed (the name taken, the disc full); nothing is
    // left of it then.
    std::string add(const std::string &path, const std::function<void(std::ostream &)> &write);
    // Gives every added file its name, checking each name once more as it is taken: a file
    // found there is swapped out whole and removed only if it may be replaced, else swapped
    // back. A one-line reason when a file could not take its name; the files named before it
    // stay, the rest are removed.
    std::string commit();

private:
    struct Pending {
        std::string path;
        std::string temporary;
    };
    std::string refusal(const std::string &path, const struct stat &existing) const;
    std::string takeName(Pending &pending) const;

    bool replacing_;
    Replaceable replaceable_;
    std::vector<Pending> pending_;
};
