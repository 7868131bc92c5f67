// A bound on every fill from how many files of each of two size classes fit: split the sizes
// that fit at some size into the small and the large. A fill with k large files holds at least
// the k smallest large sizes, so its small files lie within the limit less those, and are then
// at most the m largest small sizes, m the most small files that fit there together; the fill is
// at most the k largest large sizes plus the lesser of that room and those m sizes, and at most
// the limit. The largest of these over k bounds every fill, for each split; the least over the
// splits is kept. Counted over all sizes at once, the small files would let a count of files fit
// that the large ones then fill (131 files of 2.35 GB and 123 of a few bytes onto 100 GB: at most
// 42 large ones fit, whatever the small ones do).
#pragma once

#include <cstdint>
#include <span>

// `limit` >= 0.
std::int64_t largestFillBySizeClasses(std::span<const std::int64_t> sizes, std::int64_t limit);
