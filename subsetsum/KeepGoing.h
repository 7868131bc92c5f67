// Asked now and then during a long computation; false ends it early.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

using KeepGoing = std::function<bool()>;

// Asks `keepGoing` once in so many steps of a long loop.
class KeepGoingEvery {
public:
    explicit KeepGoingEvery(const KeepGoing &keepGoing, std::size_t steps = std::size_t(1) << 16)
        : KeepGoingEvery(keepGoing, steps, steps)
    {
    }
    // The first question after `first` steps, the others `steps` apart.
    KeepGoingEvery(const KeepGoing &keepGoing, std::size_t steps, std::size_t first)
        : keepGoing_(keepGoing), steps_(steps), left_(first)
    {
    }
    bool operator()() { return take(1); }
    // Counts `steps` (at most left()) at once, and asks if that ends the countdown.
    bool take(std::size_t steps)
    {
        left_ -= steps;
        if (left_ != 0)
            return true;
        left_ = steps_;
        return keepGoing_();
    }
    // Steps until the next question.
    std::size_t left() const { return left_; }

private:
    const KeepGoing &keepGoing_;
    const std::size_t steps_;
    std::size_t left_;
};

// Sizes `values` to `count` zeroed entries a megabyte at a time, asking in between: the
// first touch of a large block costs more than a pump interval. False when told to stop.
template <class T>
bool resizeZeroed(std::vector<T> &values, std::size_t count, const KeepGoing &keepGoing)
{
    constexpr std::size_t chunk = (std::size_t(1) << 20) / sizeof(T);
    values.clear();
    values.reserve(count);
    while (values.size() < count) {
        values.resize(std::min(count, values.size() + chunk));
        if (!keepGoing())
            return false;
    }
    return true;
}
