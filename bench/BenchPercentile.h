#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace lexo {

// The value at `fraction` (0 … 1) of the sorted samples, by the nearest rank; 0 without samples.
inline double benchPercentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::min(values.size() - 1, std::size_t(fraction * double(values.size() - 1) + 0.5));
    return values[index];
}

} // namespace lexo
