/*
 * Judges a value's remaining error from how fast the last differences of its series shrink.
 */
#include "section/discretisation_error.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace heatcap::section {

double estimated_error(const std::vector<std::complex<double>>& series, double* order) {
  if (order) *order = 0;
  const std::size_t n = series.size();
  if (n < 2) return std::numeric_limits<double>::infinity();
  const double last = std::abs(series[n - 1] - series[n - 2]);
  if (n < 3) return last;
  const double before = std::abs(series[n - 2] - series[n - 3]);
  if (!(before > last) || last == 0) return last;
  const double p = std::clamp(std::log2(before / last), 0.5, 4.0);
  if (order) *order = p;
  // Differences of 0.4 then 0.1 give p = log2(4) = 2 and an error of 0.1 / 3, about 0.033.
  return last / (std::pow(2.0, p) - 1);
}

}  // namespace heatcap::section
