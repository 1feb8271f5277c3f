// The timing loop of the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace storelink::bench {

// Median and 90th percentile of repeated calls, in microseconds.
struct Figures {
  double median = 0, p90 = 0;
};

// Times call(i) for i = 0 .. repeats - 1.
template <typename Call>
Figures Measure(int repeats, Call&& call) {
  std::vector<double> us;
  us.reserve(static_cast<size_t>(repeats));
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    call(i);
    const auto end = std::chrono::steady_clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(us.begin(), us.end());
  return Figures{us[us.size() / 2], us[us.size() * 9 / 10]};
}

}  // namespace storelink::bench
