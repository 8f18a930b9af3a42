#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace heatcap {

/// True when two lengths in seconds lie within 1 s of each other. The
/// difference is formed without 32-bit overflow, so lengths far apart never
/// match by wrapping around.
inline bool within_one_second(std::int32_t a, std::int32_t b) {
  const std::int64_t difference = static_cast<std::int64_t>(a) - b;
  return difference >= -1 && difference <= 1;
}

/// Seconds truncated toward zero, when they fit a 32-bit integer.
std::optional<std::int32_t> whole_seconds(float seconds);

/// The list entry heatcap evaluates for a selected period of `seconds`
/// (the answered hours times 3600, as a single): the 1-based position of
/// the last entry within 1 s of the whole seconds; none when no entry is,
/// or when the seconds leave the 32-bit range.
std::optional<int> selected_entry(std::span<const std::int32_t> periods_s, float seconds);

/// True when heatcap, answered these hours, selects a period of the list
/// other than the steady state; 0 h (all periods) always does.
bool heatcap_selects(double hours, const std::vector<long>& periods_s);

}  // namespace heatcap
