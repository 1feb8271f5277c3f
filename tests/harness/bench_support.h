// What every benchmark shares: the number of runs from its command line,
// the time of a call in milliseconds, medians, and the timing loop of short
// calls. Portable, for the native benchmarks as for those under Wine. The
// figures are only printed, never asserted.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The middle value; of an even count the upper of the two middle ones; 0
// when there is none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The runs asked for by the first argument, never fewer than 3; `fallback`
// without an argument.
inline int Runs(int argc, char** argv, int fallback) {
  return argc > 1 ? std::max(3, std::atoi(argv[1])) : fallback;
}

// How long call() takes, in milliseconds.
template <typename Call>
double TimeMs(Call&& call) {
  const auto start = Clock::now();
  call();
  return Ms(Clock::now() - start);
}

// The median of sample(i) for i = 0 .. runs - 1: each sample times its own
// run, so that what it does before or after the timed part stays outside.
template <typename Sample>
double MedianOf(int runs, Sample&& sample) {
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(runs > 0 ? runs : 0));
  for (int i = 0; i < runs; ++i) ms.push_back(sample(i));
  return Median(std::move(ms));
}

// Median and 90th percentile of repeated short calls, in microseconds.
struct Figures {
  double median = 0, p90 = 0;
};

// Times call(i) for i = 0 .. repeats - 1, each call on its own.
template <typename Call>
Figures Measure(int repeats, Call&& call) {
  std::vector<double> us;
  us.reserve(static_cast<size_t>(repeats > 0 ? repeats : 0));
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    call(i);
    const auto end = Clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  if (us.empty()) return {};
  std::sort(us.begin(), us.end());
  return Figures{us[us.size() / 2], us[us.size() * 9 / 10]};
}

}  // namespace benchsupport
