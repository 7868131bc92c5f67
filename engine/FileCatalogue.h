// The files one run chooses from: parallel arrays indexed by catalogue index, in the
// order the scan met the files.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int catalogueCapacity = 256;
// The scan stops once this many files are stored; the run refuses such a catalogue.
constexpr int catalogueStoreLimit = 255;

struct FileCatalogue {
    std::array<std::int64_t, catalogueCapacity> filesizes{}; // bytes, always > 0 when stored
    std::array<std::string, catalogueCapacity> filenames;    // bare names, bytes as listed
    std::array<std::string, catalogueCapacity> filepaths;    // folders, each ending in "/"
    std::uint8_t filecount = 0;
    long double totalsize = 0; // exact sum of filesizes[0 .. filecount-1]
};
