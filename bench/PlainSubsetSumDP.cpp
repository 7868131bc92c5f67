// The yardstick for the search on hard catalogues: a plain bitset dynamic program that computes
// only the largest subset sum within the limit, with no walk order, no interim results and no
// memory bound. Usage: zepu_plain_subset_sum_dp LIMIT SIZE...
#include "subsetsum/LargestSubsetSum.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zepu_plain_subset_sum_dp LIMIT SIZE...\n");
        return 2;
    }
    const std::int64_t limit = std::strtoll(argv[1], nullptr, 10);
    std::vector<std::int64_t> sizes;
    for (int index = 2; index < argc; ++index)
        sizes.push_back(std::strtoll(argv[index], nullptr, 10));
    const auto largest =
        largestSubsetSumByBitset(sizes, limit, std::numeric_limits<std::size_t>::max(), [] { return true; });
    if (!largest)
        return 1;
    std::printf("%lld\n", static_cast<long long>(*largest));
    return 0;
}
