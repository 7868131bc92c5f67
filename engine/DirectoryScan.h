// Fills a catalogue from a folder, optionally with every folder below it.
#pragma once

#include "FileCatalogue.h"

#include <string>

// `path` ends in "/". Appends the folder's files, depth-first in listing order, to
// `catalogue`; stops once catalogueStoreLimit files are stored. Unlistable folders are
// passed over silently. Folders whose names begin with "." are never entered.
void getfiles(const std::string &path, bool subdirectories, FileCatalogue &catalogue);
