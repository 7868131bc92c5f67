// Files written whole or not at all: each goes to a temporary file beside it, is synced, and
// only then takes its name, never an existing file's unless replacing is asked for.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class WholeFiles {
public:
    explicit WholeFiles(bool replace) : replace_(replace) {}
    ~WholeFiles(); // removes the temporary files of a set not committed
    WholeFiles(const WholeFiles &) = delete;
    WholeFiles &operator=(const WholeFiles &) = delete;

    // Writes what `write` puts out to a temporary file for `path`. A one-line reason when that
    // failed (the name taken, the disc full); nothing is left of it then.
    std::string add(const std::string &path, const std::function<void(std::ostream &)> &write);
    // Gives every added file its name. A one-line reason when one could not take it; the files
    // named before it stay, the rest are removed.
    std::string commit();

private:
    struct Pending {
        std::string path;
        std::string temporary;
    };
    bool replace_;
    std::vector<Pending> pending_;
};
