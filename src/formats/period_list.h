#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/fixed_text.h"
#include "text/line_source.h"

namespace heatcap {

/// The file name of the period list in a folder of matrix files.
inline constexpr const char* kPeriodListName = "PERIODS";

/// The most entries heatcap reads from a period list, the steady state included.
inline constexpr int kMostPeriods = 20;

/// The longest period whose matrix file heatcap can name: its entry text
/// holds 8 characters.
inline constexpr long kLongestPeriod_s = 99999999;

/// The harmonics for which matrix files exist: the steady state (0) first,
/// then period lengths in whole seconds, each with its text as written.
struct PeriodList {
  static constexpr int kCapacity = kMostPeriods;
  std::array<std::int32_t, kCapacity> periods{};
  std::array<Text8, kCapacity> names{};
  /// The line of the file on which each entry's value stands, 1 for the
  /// file's first line, for messages that point at an entry.
  std::array<int, kCapacity> lines{};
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
/// fails throws the run-time error report on `channel`; a caller that names
/// its line reads `lines` through a CountedLineSource of its own.
PeriodListLoad load_period_list(RewindableLineSource& lines, const std::string& channel);

/// The text of a period list: a header word, then one period in whole
/// seconds per line, the steady state first.
std::string period_list_text(const std::vector<long>& periods_s);

/// What is wrong with a list of periods and the entry it concerns (0 for
/// the steady state that must come first, also of an empty list).
struct PeriodListFault {
  std::string message;
  std::size_t entry = 0;
};

/// Checks a list of periods written for heatcap: the steady state first,
/// then distinct whole seconds from 1 to kLongestPeriod_s, at most
/// kMostPeriods in all. Nothing when the list is fine.
std::optional<PeriodListFault> find_period_list_fault(const std::vector<long>& periods_s);

/// The message of find_period_list_fault, empty when the list is fine.
std::string period_list_fault(const std::vector<long>& periods_s);

}  // namespace heatcap
