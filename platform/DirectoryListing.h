// The file system's directory listing and folder test, read-only. Names are the bytes the
// file system holds, never converted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

constexpr int faReadOnly = 1;
constexpr int faHidden = 2;
constexpr int faSysFile = 4;
constexpr int faVolumeID = 8;
constexpr int faDirectory = 16;
constexpr int faArchive = 32;
constexpr int faAnyFile = 63;
// A symbolic link to a folder. Outside faAnyFile, so a listing with that mask never shows
// one: a linked folder is not entered, and a link cycle cannot trap a scan.
constexpr int faSymLinkToFolder = 0x400;

struct DirectoryHandle;

struct TSearchRec {
    std::string Name;      // the entry's name, without any folder part
    int Attr = 0;          // fa* bits
    std::int64_t Size = 0; // length in bytes; a link to a file reports its target's length
    std::shared_ptr<DirectoryHandle> handle;
};

// `pattern` is a folder path followed by "*.*" (or "*"). 0 on success, else an errno value.
// Entries come in the order the file system lists them, "." and ".." included; dangling
// links and entries whose attributes fall outside `attributeMask` are passed over. So are
// entries whose attributes cannot be read (a folder that may be listed but not searched): the
// end of such a listing is the errno of the first of them instead of ENOENT.
int FindFirst(const std::string &pattern, int attributeMask, TSearchRec &record);
// Lists the subfolder `name` of the folder that `parent` is listing, opened through the
// parent's own handle with openSubfolder: a subfolder swapped for a link since the parent
// listed it fails to open (ELOOP or ENOTDIR) instead of leading outside the tree.
int FindFirstIn(const TSearchRec &parent, const std::string &name, int attributeMask, TSearchRec &record);
int FindNext(TSearchRec &record);
void FindClose(TSearchRec &record);

// The subfolder `name` of the open folder `folder`, opened for reading without following a
// link at `name` (O_NOFOLLOW | O_DIRECTORY, close-on-exec): its descriptor, or -1 with errno.
int openSubfolder(int folder, const std::string &name);

// A test seam: called with each entry just before FindFirst, FindFirstIn or FindNext hands it
// out, so that a test can change the folder at that very moment. None unless a test sets one.
void setEntryHandOutHook(std::function<void(const TSearchRec &)> hook);

// True for an existing folder (following links); false for a file or nothing.
bool DirectoryExists(const std::string &path);

} // namespace platform
