// What the timing programs measure time by.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace quillrank::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace quillrank::bench
