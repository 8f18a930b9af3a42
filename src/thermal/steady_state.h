#pragma once

#include "thermal/checked.h"
#include "thermal/cond_matrix.h"

namespace heatcap {

/// The steady-state matrix is read between the two environments, surface
/// resistances included: U is the modulus of its off-diagonal element.
struct Transmittance {
  float u;                 // W/(m2 K)
  float total_resistance;  // R_T = 1/U, m2 K/W
};

Transmittance steady_transmittance(const CondMatrix& steady);

/// The length-related thermal conductance of the calculated section:
/// (U * width) * length, in double, rounded once to a single; U * width in
/// a two-dimensional calculation, whose length is 1 m.
float length_related_conductance(float u, float width, float length);

/// The component's own resistance: R_T less both surface resistances,
/// side 1 first.
float component_resistance(float total_resistance, float rs1, float rs2);

/// Thickness over the component's resistance, formed again from the singles.
/// A resistance of exactly zero divides by zero.
float equivalent_conductivity(float thickness, float total_resistance, float rs1, float rs2);

}  // namespace heatcap
