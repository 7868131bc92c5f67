// A fill of a few items as full as a short search finds: depth first over the items largest
// first, cut where what is left cannot beat the best, ended after so many nodes. For the
// searches that need a good fill fast rather than a proof.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct QuickFill {
    std::vector<int> members; // indices into the sizes, ascending
    std::int64_t sum = 0;
};

// `sizes` > 0 in any order.
QuickFill quickFill(std::span<const std::int64_t> sizes, std::int64_t capacity, std::int64_t maxNodes);
