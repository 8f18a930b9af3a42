#pragma once

#include <cstdint>

#include "thermal/cond_matrix.h"

namespace heatcap {

/// The periodic matrix combined with the surface resistances of both sides.
/// With positive steady-state diagonal elements the resistances are put in
/// series with the matrix; with negative diagonal and positive off-diagonal
/// elements (flows counted out of the component) they are taken out of it.
struct CorrectedMatrix {
  Complex l11, l12, l22;
  Complex mean_diagonal;  // A = (L11' + L22') / 2
};

/// A zero common denominator N is an invalid operation (0/0).
CorrectedMatrix correct_for_surface_resistances(const CondMatrix& matrix, float rs1, float rs2);

/// The relative difference between the two corrected diagonal elements, in
/// per cent. A zero mean diagonal is an invalid operation.
float surface_difference(const CorrectedMatrix& corrected);

/// The effective areal heat capacities of an evaluated period.
struct ArealHeatCapacity {
  float period;  // T, s
  float tau;     // T / (2 pi), s
  float kappa1;  // side 1, J/(m2 K)
  float kappa2;  // side 2
  float kappa;   // their mean
};

/// kappa_i = |L_ii' + L12'| * tau: the flow amplitude at side i when both
/// sides follow one periodic temperature of unit amplitude, over 2 pi / T.
ArealHeatCapacity areal_heat_capacity(const CorrectedMatrix& corrected, std::int32_t period_seconds, float pi);

}  // namespace heatcap
