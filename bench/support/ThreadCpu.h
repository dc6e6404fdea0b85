#pragma once

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zv::bench {

/// The calling thread's CPU time so far, in microseconds: read around one
/// half of a turn, it leaves out Mesa's rasteriser threads and the other half.
inline double threadCpuMicros() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

/// The median of `values` (reordered); 0 when there are none.
inline double median(std::vector<double>& values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace zv::bench
