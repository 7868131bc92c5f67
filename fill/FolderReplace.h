// Replacing an old link folder without losing a byte: only a folder whose every entry has its
// data elsewhere is removed, and only the entries that were checked.
#pragma once

#include <functional>
#include <string>

// The first entry of `folder` that removing it would lose, as a path; empty when none would
// be. Folders and symbolic links are never lost; a file is when all its hard links lie inside
// `folder` (its names there are counted); a FIFO, socket or device always is.
std::string firstLosableEntry(const std::string &folder);

struct ReplaceSteps {
    // Called with the old folder's temporary name once it was checked, before any of it goes.
    std::function<void(const std::string &aside)> checked{};
};

// Gives `replacement` the name `folder`. The old folder is first renamed aside within its own
// folder, checked there, and only the entries that were checked are removed, each only while it
// still has a name outside (so something written into it meanwhile stays). A one-line reason
// when the old folder cannot go; it is then back at its name, with whatever was not removed,
// and `replacement` is left where it was.
std::string replaceFolder(const std::string &folder, const std::string &replacement, const ReplaceSteps &steps = {});
