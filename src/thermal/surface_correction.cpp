/*
 * Applies the surface resistances to a period's matrix, then derives the diagonal difference and
 * the heat capacities from the corrected elements.
 */
#include "thermal/surface_correction.h"

namespace heatcap {

CorrectedMatrix correct_for_surface_resistances(const CondMatrix& matrix, float rs1, float rs2) {
  // l21 is not read: l12 stands for both off-diagonal elements, so the matrix must already be
  // symmetric, as symmetrise leaves it.
  const Complex det = matrix.l22 * matrix.l11 - matrix.l12 * matrix.l12;
  // N = 1 + Rs1 L11 + Rs2 L22 + Rs1 Rs2 det; the product of the resistances
  // multiplies the real part of det as a single, the imaginary part unrounded.
  Complex n = Checked(rs1) * matrix.l11;
  // The 1 of N is real, so the imaginary part stays as it is.
  n.re = n.re + 1;
  n = n + Checked(rs2) * matrix.l22;
  const Checked product = Checked(rs2) * rs1;
  n = n + Complex{det.re * to_single(product), det.im * product};

  CorrectedMatrix corrected;
  corrected.l11 = quotient(Checked(rs2) * det + matrix.l11, n);
  corrected.l12 = quotient(matrix.l12, n);
  corrected.l22 = quotient(Checked(rs1) * det + matrix.l22, n);
  const Complex sum = corrected.l11 + corrected.l22;
  corrected.mean_diagonal = {sum.re / 2, sum.im / 2};
  return corrected;
}

float surface_difference(const CorrectedMatrix& corrected) {
  return to_single(modulus(quotient(corrected.l11 - corrected.l22, corrected.mean_diagonal)) * Checked(100));
}

ArealHeatCapacity areal_heat_capacity(const CorrectedMatrix& corrected, std::int32_t period_seconds, float pi) {
  ArealHeatCapacity capacity{};
  capacity.period = to_single(period_seconds);
  // For a day, 86400 / 2 / pi gives about 13751 s.
  capacity.tau = to_single(Checked(period_seconds) / 2 / pi);
  capacity.kappa1 = to_single(modulus(corrected.l11 + corrected.l12) * capacity.tau);
  capacity.kappa2 = to_single(modulus(corrected.l22 + corrected.l12) * capacity.tau);
  // The mean is formed from the two rounded singles, so it agrees with the values stored beside
  // it.
  capacity.kappa = to_single((Checked(capacity.kappa2) + capacity.kappa1) / 2);
  return capacity;
}

}  // namespace heatcap
