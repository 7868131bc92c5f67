// The scan that fills the catalogue: depth-first, in listing order, up to the store limit. Each
// subfolder is opened through the handle of the listing that named it, never by its path again,
// so a folder swapped for a link in between cannot lead the scan outside the tree.
#include "engine/DirectoryScan.h"

#include "platform/DirectoryListing.h"

#include <cerrno>

using namespace platform;

namespace {

// What every listing of one scan shares.
struct Scan {
    bool subdirectories;
    FileCatalogue &catalogue;
    const FolderNotRead &notRead;
};

// The listing of `path` in `record`, started with the result `found`: its entries, then
// FindClose in every case. ENOENT ends a listing that was read in full.
void scanListing(TSearchRec &record, int found, const std::string &path, const Scan &scan)
{
    FileCatalogue &catalogue = scan.catalogue;
    int ended = found;
    if (found == 0) {
        do {
            if ((record.Attr & faDirectory) != 0) {
                // Names starting with "." cover "." and ".." as well as hidden folders.
                if (scan.subdirectories && !record.Name.starts_with('.')) {
                    std::string folder = record.Name;
                    if (!folder.ends_with('/'))
                        folder += '/';
                    TSearchRec inner;
                    const int innerFound = FindFirstIn(record, record.Name, faAnyFile, inner);
                    scanListing(inner, innerFound, path + folder, scan);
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
        } while ((ended = FindNext(record)) == 0 && catalogue.filecount != catalogueStoreLimit);
    }
    FindClose(record);
    if (ended != 0 && ended != ENOENT && scan.notRead)
        scan.notRead(path, ended);
}

} // namespace

void getfiles(const std::string &path, bool subdirectories, FileCatalogue &catalogue, const FolderNotRead &notRead)
{
    TSearchRec record;
    const int found = FindFirst(path + "*.*", faAnyFile, record);
    scanListing(record, found, path, {subdirectories, catalogue, notRead});
}
