// What the search's bounds may hold at once. A bound that would not fit, or whose memory
// cannot be had, is simply not used: the walk goes on without it and shows the same.
#pragma once

#include <cstddef>
#include <optional>

class MemoryBudget {
public:
    static constexpr std::size_t megabyte = std::size_t(1) << 20;

    // 256 MB while the requested size is at most 700 MB, 1 GB beyond: filling a CD should not
    // take most of a gigabyte.
    static MemoryBudget forRequestedSize(long double maxsize);

    explicit MemoryBudget(std::size_t bytes) : left_(bytes) {}
    std::size_t left() const { return left_; }

private:
    friend class MemoryGrant;
    std::size_t left_;
};

// Bytes taken from a budget for as long as the grant lives.
class MemoryGrant {
public:
    MemoryGrant() = default;
    // Empty when the budget has less left.
    static std::optional<MemoryGrant> take(MemoryBudget &budget, std::size_t bytes);
    MemoryGrant(MemoryGrant &&other) noexcept;
    MemoryGrant &operator=(MemoryGrant &&other) noexcept;
    MemoryGrant(const MemoryGrant &) = delete;
    MemoryGrant &operator=(const MemoryGrant &) = delete;
    ~MemoryGrant() { release(); }

    std::size_t bytes() const { return bytes_; }
    void release();

private:
    MemoryGrant(MemoryBudget &budget, std::size_t bytes) : budget_(&budget), bytes_(bytes) {}
    MemoryBudget *budget_ = nullptr;
    std::size_t bytes_ = 0;
};
