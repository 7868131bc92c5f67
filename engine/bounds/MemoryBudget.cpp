// The search's memory budget and the grants taken from it.
#include "engine/bounds/MemoryBudget.h"

#include <utility>

MemoryBudget MemoryBudget::forRequestedSize(long double maxsize)
{
    constexpr long double cdSized = 700.0L * 1048576; // 700 MB as the window counts it
    return MemoryBudget(maxsize <= cdSized ? 256 * megabyte : 1024 * megabyte);
}

std::optional<MemoryGrant> MemoryGrant::take(MemoryBudget &budget, std::size_t bytes)
{
    if (bytes > budget.left_)
        return std::nullopt;
    budget.left_ -= bytes;
    return MemoryGrant(budget, bytes);
}

MemoryGrant::MemoryGrant(MemoryGrant &&other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0))
{
}

MemoryGrant &MemoryGrant::operator=(MemoryGrant &&other) noexcept
{
    if (this != &other) {
        release();
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void MemoryGrant::release()
{
    if (budget_ != nullptr)
        budget_->left_ += bytes_;
    budget_ = nullptr;
    bytes_ = 0;
}
