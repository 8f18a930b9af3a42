#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "text/fixed_text.h"
#include "text/line_source.h"

namespace heatcap {

/// The harmonics for which matrix files exist: the steady state (0) first,
/// then period lengths in whole seconds, each with its text as written.
struct PeriodList {
  static constexpr int kCapacity = 20;
  std::array<std::int32_t, kCapacity> periods{};
  std::array<Text8, kCapacity> names{};
  int count = 0;
};

/// What loading found: a list, or a list that may not be used.
struct PeriodListLoad {
  enum class Outcome { loaded, zeroth_harmonic_missing, too_many_entries } outcome = Outcome::loaded;
  PeriodList list;
};

/// Loads the period list in two passes over the same lines: first the
/// lengths as integers, then the same entries as texts that name the matrix
/// files. The first value of the file is a header and ignored. A read that
/// fails throws the run-time error report on `channel`.
PeriodListLoad load_period_list(RewindableLineSource& file, const std::string& channel);

}  // namespace heatcap
