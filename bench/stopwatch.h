#pragma once

// The two figures every solve benchmark prints: seconds of wall time and
// the process's peak resident memory.

#include <sys/resource.h>

#include <chrono>

namespace heatcap::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The largest resident set the process has had, MiB.
inline long peak_mib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace heatcap::bench
