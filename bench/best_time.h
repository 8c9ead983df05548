// The timing the C++ benches share: the least of several runs, the figure least disturbed by
// the rest of the machine.
#pragma once

#include <algorithm>
#include <chrono>

namespace trelvane::bench {

// Microseconds of the fastest of `rounds` calls of f().
template <class F>
double best_us(int rounds, F&& f) {
  using Clock = std::chrono::steady_clock;
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    f();
    best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace trelvane::bench
