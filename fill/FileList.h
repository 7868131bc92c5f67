// Lists of files read instead of folders: the names of files on this machine (--files-from),
// or names with their sizes, of files that need not be here (--sizes-from).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct FileList {
    std::string source;              // as given; "-" is standard input
    std::vector<std::string> names;  // in the list's order, empty entries left out
    std::vector<std::int64_t> sizes; // one per name when the list gives sizes, else empty
};

class BadList : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Entries end with `separator` ('\n', or '\0' for NUL-separated lists); the last one may lack
// it. With `withSizes` each entry is "SIZE<TAB>NAME", SIZE a whole number of bytes, as
// `du -ab` and `find -printf '%s\t%p\n'` print them. Throws BadList with one line such as
// "LIST:12: ..." (the entry's number) when the list cannot be read or an entry is malformed.
// While it waits for input it asks `keepGoing` at least every tenth of a second, and a no ends
// the reading early.
FileList readFileList(const std::string &source, char separator, bool withSizes,
                      const std::function<bool()> &keepGoing);

// Where a listed name's path on the disc begins: past any leading "/", "./" and "../" (at its
// end for "." and "..", which name the list's top folder).
std::size_t listedDiscPathAt(std::string_view name);

// The same from text already read; `source` only names the list in messages.
FileList parseFileList(std::string source, std::string_view text, char separator, bool withSizes);
