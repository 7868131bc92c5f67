// The paths on a disc that the files of a catalogue take, as files and as the folders above
// them: a second file at one of them would be lost on the disc, as an image maker keeps one
// entry per path (xorriso silently, genisoimage by refusing the list).
#pragma once

#include "fill/Catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class DiscPathClaims {
public:
    explicit DiscPathClaims(const Catalogue &catalogue) : catalogue_(catalogue) {}

    // The file of the catalogue whose path on the disc `discPath` would take: the same path, a
    // folder above it, or a path below it. None, and the path is claimed for the file to be
    // added at `file`, when it is free.
    std::optional<std::uint32_t> claim(std::string_view discPath, std::uint32_t file);

private:
    std::optional<std::uint32_t> fileAt(std::string_view discPath) const;

    const Catalogue &catalogue_;
    // By the hash of their paths on the disc, checked against the catalogue on a match: a
    // million files cost a few words each, not their paths again.
    std::unordered_multimap<std::size_t, std::uint32_t> files_;
    std::unordered_map<std::string, std::uint32_t> folders_; // with the first file below each
    std::string lastFolder_;                                 // claimed with all above it
};
