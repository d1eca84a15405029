// Timing helpers shared by the benchmarks: a median of microsecond samples, and the median of a
// timed call repeated after a few unmeasured warm-up calls.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

namespace pendro::bench {

using Clock = std::chrono::steady_clock;

inline double micros_since(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The upper middle sample for an even count: the benchmarks only compare medians among themselves.
inline double median(std::vector<double> samples) {
  auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

// Median microseconds of `runs` calls of `f`, after `warm_up` unmeasured ones; calls are numbered
// 0, 1, 2, ... in order, warm-up included.
inline double median_us(int runs, int warm_up, const std::function<void(int)>& f) {
  for (int i = 0; i < warm_up; ++i) f(i);
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(runs));
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    f(warm_up + i);
    samples.push_back(micros_since(start));
  }
  return median(std::move(samples));
}

}  // namespace pendro::bench
