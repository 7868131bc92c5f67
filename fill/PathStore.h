// The catalogue's paths, each kept once in blocks that never move: a million names cost their
// bytes, not a string object and an allocation each.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class PathStore {
public:
    // Keeps `text` followed by `after` and returns a view of both; views stay valid for the
    // store's life, moves included.
    std::string_view keep(std::string_view text, std::string_view after = {});

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0; // of the last block
    std::size_t room_ = 0; // of the last block
};
