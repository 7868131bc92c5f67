// Translation of the Extended limits into integer bounds for exact 64-bit sums.
#include "engine/SearchSums.h"

#include <cmath>

namespace {

// The largest whole s in [-1, total] with s <= limit, so that for every whole sum in
// [0, total]: sum <= limit exactly when sum <= the result. NaN admits nothing.
std::int64_t largestWithin(long double limit, std::int64_t total)
{
    if (!(limit >= 0))
        return -1;
    if (limit >= static_cast<long double>(total))
        return total;
    return static_cast<std::int64_t>(std::floor(limit));
}

// The bound b in [-1, total] with: sum > level exactly when sum > b, for every whole sum
// in [0, total]. NaN is exceeded by nothing.
std::int64_t exceededAbove(long double level, std::int64_t total)
{
    if (level < 0)
        return -1;
    if (level < static_cast<long double>(total))
        return static_cast<std::int64_t>(std::floor(level));
    return total;
}

} // namespace

std::optional<ExactSums> exactSumsFor(const SearchRun &run)
{
    const FileCatalogue &catalogue = run.catalogue();
    std::int64_t total = 0;
    for (int index = 0; index < catalogue.filecount; ++index) {
        const std::int64_t size = catalogue.filesizes[std::size_t(index)];
        if (size < 0 || __builtin_add_overflow(total, size, &total))
            return std::nullopt;
    }
    return ExactSums{largestWithin(run.maxsize(), total),
                     run.fastmode() ? exceededAbove(run.threshold(), total) : total,
                     exceededAbove(run.interimLevel(), total)};
}

ExtendedSums extendedSumsFor(const SearchRun &run)
{
    return ExtendedSums{run.maxsize(), run.threshold(), run.interimLevel()};
}
