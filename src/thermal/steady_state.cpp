/*
 * Reads U and the resistances from the steady matrix; l12 alone is used, and a zero l12 divides by
 * zero.
 */
#include "thermal/steady_state.h"

namespace heatcap {

Transmittance steady_transmittance(const CondMatrix& steady) {
  const Checked a = modulus(steady.l12);
  // Taken from the unrounded modulus, so it can differ in the last digit from 1 / u.
  const float total = to_single(Checked(1) / a);
  const float u = to_single(modulus(steady.l12));
  return {u, total};
}

float length_related_conductance(float u, float width, float length) { return to_single(Checked(u) * width * length); }

float component_resistance(float total_resistance, float rs1, float rs2) {
  return to_single(Checked(total_resistance) - rs1 - rs2);
}

float equivalent_conductivity(float thickness, float total_resistance, float rs1, float rs2) {
  return to_single(Checked(thickness) / (Checked(total_resistance) - rs1 - rs2));
}

}  // namespace heatcap
