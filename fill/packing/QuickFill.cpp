// A perfect fill ends the search at once; so does a rest that fits whole.
#include "fill/packing/QuickFill.h"

#include <algorithm>

QuickFill quickFill(std::span<const std::int64_t> sizes, std::int64_t capacity, std::int64_t maxNodes)
{
    const std::size_t count = sizes.size();
    std::vector<int> order(count);
    for (std::size_t at = 0; at < count; ++at)
        order[at] = static_cast<int>(at);
    std::sort(order.begin(), order.end(),
              [sizes](int a, int b) { return sizes[std::size_t(a)] > sizes[std::size_t(b)]; });
    std::vector<std::int64_t> suffix(count + 1, 0);
    for (std::size_t at = count; at-- > 0;)
        suffix[at] = std::min(capacity + 1, suffix[at + 1] + sizes[std::size_t(order[at])]);
    QuickFill best;
    std::vector<int> chosen;
    std::int64_t nodes = 0;
    const auto visit = [&](const auto &self, std::size_t at, std::int64_t sum) -> void {
        if (sum > best.sum) {
            best.sum = sum;
            best.members = chosen;
        }
        if (at == count || best.sum == capacity || sum + suffix[at] <= best.sum || ++nodes > maxNodes)
            return;
        if (sum + suffix[at] <= capacity) { // the rest fits whole
            const std::size_t before = chosen.size();
            for (std::size_t rest = at; rest < count; ++rest)
                chosen.push_back(order[rest]);
            self(self, count, sum + suffix[at]);
            chosen.resize(before);
            return;
        }
        const std::int64_t size = sizes[std::size_t(order[at])];
        if (size <= capacity - sum) {
            chosen.push_back(order[at]);
            self(self, at + 1, sum + size);
            chosen.pop_back();
        }
        self(self, at + 1, sum);
    };
    visit(visit, 0, 0);
    std::sort(best.members.begin(), best.members.end());
    return best;
}
