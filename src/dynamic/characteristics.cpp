/*
 * Derives the characteristics of one period from a component's surface-to-surface matrix. The
 * building's surface resistances are put in series first, and all values but the effective
 * capacity come from that result.
 */
#include "dynamic/characteristics.h"

#include <cmath>
#include <numbers>

namespace heatcap::dynamic {
namespace {

// The reciprocal of the angular frequency, which turns radians into seconds: 86400 s gives about
// 13751 s per radian.
double tau(double period_s) { return period_s / (2 * std::numbers::pi); }

}  // namespace

double areal_heat_capacity_side1(const AdmittanceMatrix& y, double period_s) {
  return tau(period_s) * std::abs(y.y11 + y.y12);
}

double areal_heat_capacity_side2(const AdmittanceMatrix& y, double period_s) {
  return tau(period_s) * std::abs(y.y22 + y.y12);
}

double thermal_transmittance(const AdmittanceMatrix& steady_surface_to_surface, double rs1, double rs2) {
  return std::abs(with_surface_resistances(steady_surface_to_surface, rs1, rs2).y12);
}

DynamicCharacteristics dynamic_characteristics(const AdmittanceMatrix& surface_to_surface, double period_s, double u,
                                               double rs1, double rs2) {
  const AdmittanceMatrix building = with_surface_resistances(surface_to_surface, rs1, rs2);
  DynamicCharacteristics result;
  result.period_s = period_s;
  result.admittance1 = building.y11;
  result.admittance2 = building.y22;
  // The flow into environment 1 is the flow out of side 1.
  result.transmittance = -building.y12;
  // `u` must not be 0 and has to belong to the same rs1 and rs2.
  result.decrement_factor = std::abs(result.transmittance) / u;
  result.kappa1 = areal_heat_capacity_side1(building, period_s);
  result.kappa2 = areal_heat_capacity_side2(building, period_s);
  // Taken from the matrix without the building's resistances, so rs1 and rs2 do not affect it.
  result.effective_kappa = (areal_heat_capacity_side1(surface_to_surface, period_s) +
                            areal_heat_capacity_side2(surface_to_surface, period_s)) /
                           2;
  result.admittance1_lead_s = tau(period_s) * std::arg(result.admittance1);
  result.admittance2_lead_s = tau(period_s) * std::arg(result.admittance2);
  const double delay = -tau(period_s) * std::arg(result.transmittance);
  // arg lies within ±π, so one added period is enough: at 24 h an angle of 0.5 rad gives −1.91 h,
  // stored as 22.09 h (in seconds).
  result.transmittance_delay_s = delay < 0 ? delay + period_s : delay;
  return result;
}

}  // namespace heatcap::dynamic
