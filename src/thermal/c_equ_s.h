#pragma once

namespace heatcap {

/// How the equivalent specific heat capacity was found.
struct EquivalentLayerReport {
  int steps = 0;              // Newton-type steps taken
  bool by_bisection = false;  // the steps did not settle or faulted; the relation was solved by bisection
  bool solved = true;         // false: no layer satisfies the relation; c is unchanged
};

/// The most Newton-type steps before the relation is solved by bisection.
/// Ordinary layers settle within ten; a layer much thicker than its periodic
/// penetration depth never meets the stop rule in single precision.
inline constexpr int kMaxEquivalentLayerSteps = 100;

/// The specific heat capacity c (J/(kg K)) of a homogeneous layer of
/// thickness d (m), conductivity lambda (W/(m K)) and density rho (kg/m3)
/// whose effective areal heat capacity at the period T (s) is kappa
/// (J/(m2 K)):
///   kappa = lambda T xi / (pi d) * sqrt((cosh xi - cos xi) / (2 (cosh xi + cos xi))),
///   xi = d / delta, delta = sqrt(lambda T / (pi rho c)).
/// Iterates on xi in single precision from the xi of c = 1000; the result
/// is returned through `c`. When the steps do not settle, or a step faults
/// on a layer whose thickness, conductivity, density and period are all
/// positive (xi beyond about 44), the relation is solved by bisection in
/// double precision instead. Other faults end the run.
EquivalentLayerReport C_EQU_S(const float& d, const float& lambda, const float& rho, const float& period,
                              const float& kappa, float& c);

/// kappa(xi) of the relation above, in double precision, for xi >= 0.
double layer_areal_heat_capacity(double xi, double d, double lambda, double period);

}  // namespace heatcap
