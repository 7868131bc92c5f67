// Fills a catalogue from a folder, optionally with every folder below it.
#pragma once

#include "engine/FileCatalogue.h"

#include <functional>
#include <string>

// Told of a folder that was not read in full: its path (ending in "/") and the errno value.
using FolderNotRead = std::function<void(const std::string &path, int error)>;

// `path` ends in "/". Appends the folder's files, depth-first in listing order, to
// `catalogue`, whose filecount must be below catalogueStoreLimit; stops once
// catalogueStoreLimit files are stored. Empty files are left out. Folders that cannot be
// listed in full are passed over, silently unless `notRead` is given; a folder that vanished
// meanwhile is not reported. Folders whose names begin with "." are never entered, nor are
// symbolic links to folders; a symbolic link to a file counts as that file. A subfolder is
// read through its parent's open handle: one that became a link meanwhile is passed over.
void getfiles(const std::string &path, bool subdirectories, FileCatalogue &catalogue,
              const FolderNotRead &notRead = {});
