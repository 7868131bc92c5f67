// Blocks of a mebibyte: few enough to be cheap, small enough that the last one wastes little.
#include "fill/PathStore.h"

#include <algorithm>

namespace {

constexpr std::size_t blockBytes = std::size_t(1) << 20;

} // namespace

std::string_view PathStore::keep(std::string_view text, std::string_view after)
{
    const std::size_t length = text.size() + after.size();
    if (length > room_ - used_ || blocks_.empty()) {
        room_ = std::max(blockBytes, length);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
        used_ = 0;
    }
    char *start = blocks_.back().get() + used_;
    std::copy(after.begin(), after.end(), std::copy(text.begin(), text.end(), start));
    used_ += length;
    return {start, length};
}
