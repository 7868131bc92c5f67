// The picture of the folder-browse button: an open folder, with a greyed copy when disabled.
#pragma once

#include <QIcon>

QIcon folderGlyph();
