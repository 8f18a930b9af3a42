/*
 * Averages the off-diagonal elements in place and rates their difference.
 */
#include "thermal/symmetrise.h"

namespace heatcap {

bool Asymmetry::needs_warning() const {
  constexpr float kThresholdPercent = 0.1F;
  // A percent of 0.1 in double lies just below 0.1F, about 0.1000000015, and does not warn.
  return percent >= kThresholdPercent;
}

Asymmetry symmetrise(CondMatrix& matrix) {
  const Complex difference = matrix.l12 - matrix.l21;
  const Complex sum = matrix.l21 + matrix.l12;
  const Complex mean = Checked(0.5) * sum;
  matrix.l12 = mean;
  matrix.l21 = mean;
  const Checked percent = modulus(quotient(difference, mean)) * Checked(100);
  return {percent.value(), to_single(percent)};
}

}  // namespace heatcap
