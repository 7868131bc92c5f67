// Asked now and then during a long computation; false ends it early.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

using KeepGoing = std::function<bool()>;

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
