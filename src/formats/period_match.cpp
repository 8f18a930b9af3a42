/*
 * Finds which list entry an answered period selects: hours become seconds in single precision, are
 * truncated to whole seconds and compared with each entry.
 */
#include "formats/period_match.h"

namespace heatcap {

std::optional<std::int32_t> whole_seconds(float seconds) {
  // The negated test also refuses NaN, and the upper bound is exclusive because 2^31 does not fit
  // the integer.
  if (!(seconds >= -2147483648.0F && seconds < 2147483648.0F)) return std::nullopt;
  return static_cast<std::int32_t>(seconds);
}

std::optional<int> selected_entry(std::span<const std::int32_t> periods_s, float seconds) {
  const std::optional<std::int32_t> whole = whole_seconds(seconds);
  if (!whole) return std::nullopt;
  std::optional<int> selected;
  for (std::size_t k = 0; k < periods_s.size(); ++k) {
    // The loop runs on, so the last match wins: 3600.7 s becomes 3600, and in the list 0, 3600,
    // 3601 it selects position 3.
    if (within_one_second(*whole, periods_s[k])) selected = static_cast<int>(k) + 1;
  }
  return selected;
}

bool heatcap_selects(double hours, const std::vector<long>& periods_s) {
  if (hours == 0) return true;
  // Hours beyond the single range cannot be answered at all.
  if (!(hours > -3.4e38 && hours < 3.4e38)) return false;
  std::vector<std::int32_t> list;
  list.reserve(periods_s.size());
  for (const long period : periods_s) {
    // Beyond the 32-bit range no answer can select the entry.
    list.push_back(period >= INT32_MIN && period <= INT32_MAX ? static_cast<std::int32_t>(period) : INT32_MIN);
  }
  const std::optional<int> entry = selected_entry(list, static_cast<float>(hours) * 3600.0F);
  // Position 1 is the steady state, which does not count.
  return entry && *entry > 1;
}

}  // namespace heatcap
