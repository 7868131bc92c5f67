// The scan that fills the catalogue: depth-first, in listing order, up to the store limit.
#include "engine/DirectoryScan.h"

#include "platform/DirectoryListing.h"

using namespace platform;

void getfiles(const std::string &path, bool subdirectories, FileCatalogue &catalogue)
{
    TSearchRec record;
    if (FindFirst(path + "*.*", faAnyFile, record) == 0) {
        do {
            if ((record.Attr & faDirectory) != 0) {
                // Names starting with "." cover "." and ".." as well as hidden folders.
                if (subdirectories && !record.Name.starts_with('.')) {
                    std::string folder = record.Name;
                    if (!folder.ends_with('/'))
                        folder += '/';
                    getfiles(path + folder, subdirectories, catalogue);
                }
            } else {
                catalogue.totalsize += record.Size;
                if (record.Size != 0) {
                    catalogue.filesizes[catalogue.filecount] = record.Size;
                    catalogue.filenames[catalogue.filecount] = record.Name;
                    catalogue.filepaths[catalogue.filecount] = path;
                    ++catalogue.filecount;
                }
            }
        } while (FindNext(record) == 0 && catalogue.filecount != catalogueStoreLimit);
    }
    FindClose(record);
}
