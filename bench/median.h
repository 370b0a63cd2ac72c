// The figure every benchmark reports: the median of a measure's samples.
#pragma once

#include <algorithm>
#include <vector>

namespace wksbench {

inline double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 != 0 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

} // namespace wksbench
