// The yardstick for the search on hard catalogues: a plain bitset dynamic program that computes
// only the largest subset sum within the limit, over the sums in units of the sizes' common
// divisor, with the shift-or step of subsetsum/SumBits; no walk order, no interim results and no
// memory bound. Usage: zepu_plain_subset_sum_dp LIMIT SIZE...
#include "subsetsum/LargestSubsetSum.h"
#include "subsetsum/SumBits.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
    if (limit < 0) {
        std::fprintf(stderr, "zepu_plain_subset_sum_dp: negative limit\n");
        return 2;
    }
    const std::int64_t divisor = sizesDivisor(sizes);
    const auto top = static_cast<std::uint64_t>(limit / divisor);
    const KeepGoing always = [] { return true; };
    auto sums = SumBits::ofNoSizes(top, always);
    KeepGoingEvery asking(always, std::size_t(1) << 20);
    for (const std::int64_t size : sizes)
        sums->add(static_cast<std::uint64_t>(size / divisor), asking);
    std::printf("%lld\n", static_cast<long long>(sums->highestAtOrBelow(top)) * static_cast<long long>(divisor));
    return 0;
}
