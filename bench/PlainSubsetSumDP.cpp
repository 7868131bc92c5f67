// The yardstick for the search on hard catalogues: a plain bitset dynamic program that computes
// only the largest subset sum within the limit, with no walk order, no interim results and no
// memory bound. Usage: zepu_plain_subset_sum_dp LIMIT SIZE...
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zepu_plain_subset_sum_dp LIMIT SIZE...\n");
        return 2;
    }
    const std::int64_t limit = std::strtoll(argv[1], nullptr, 10);
    std::vector<std::int64_t> sizes;
    std::int64_t divisor = 0;
    for (int index = 2; index < argc; ++index) {
        sizes.push_back(std::strtoll(argv[index], nullptr, 10));
        divisor = std::gcd(divisor, sizes.back());
    }
    divisor = std::max<std::int64_t>(divisor, 1);
    const auto top = static_cast<std::uint64_t>(limit / divisor);
    std::vector<std::uint64_t> reach(top / 64 + 1, 0);
    reach[0] = 1;
    std::uint64_t reachedTop = 0;
    for (const std::int64_t size : sizes) {
        const auto shift = static_cast<std::uint64_t>(size / divisor);
        if (shift > top)
            continue;
        reachedTop = std::min(top, reachedTop + shift);
        const std::uint64_t wordShift = shift / 64;
        const auto bitShift = static_cast<unsigned>(shift % 64);
        for (std::uint64_t word = reachedTop / 64 + 1; word-- > wordShift;) {
            const std::uint64_t source = word - wordShift;
            std::uint64_t moved = reach[source] << bitShift;
            if (bitShift != 0 && source > 0)
                moved |= reach[source - 1] >> (64 - bitShift);
            reach[word] |= moved;
        }
    }
    reach.back() &= ~std::uint64_t(0) >> (63 - top % 64);
    for (std::uint64_t word = reach.size(); word-- > 0;) {
        if (reach[word] != 0) {
            const std::uint64_t unit = word * 64 + 63 - static_cast<unsigned>(std::countl_zero(reach[word]));
            std::printf("%lld\n", static_cast<long long>(unit) * static_cast<long long>(divisor));
            return 0;
        }
    }
    return 0;
}
