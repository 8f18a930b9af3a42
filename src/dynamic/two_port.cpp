#include "dynamic/two_port.h"

#include <cmath>
#include <numbers>

namespace heatcap::dynamic {
namespace {

/// Series resistances in admittance form, which stays well conditioned where
/// the transfer matrix of a thick layer grows like e^ξ:
///   N = 1 + r1 y11 + r2 y22 + r1 r2 det Y,
///   y11' = (y11 + r2 det Y) / N,  y12' = y12 / N,  y22' = (y22 + r1 det Y) / N.
/// Negative resistances take them out again.
AdmittanceMatrix in_series(const AdmittanceMatrix& y, double r1, double r2) {
  const Complexd det = y.y11 * y.y22 - y.y12 * y.y12;
  const Complexd n = 1.0 + r1 * y.y11 + r2 * y.y22 + r1 * r2 * det;
  return {(y.y11 + r2 * det) / n, y.y12 / n, (y.y22 + r1 * det) / n};
}

}  // namespace

TransferMatrix operator*(const TransferMatrix& b, const TransferMatrix& a) {
  return {b.z11 * a.z11 + b.z12 * a.z21, b.z11 * a.z12 + b.z12 * a.z22, b.z21 * a.z11 + b.z22 * a.z21,
          b.z21 * a.z12 + b.z22 * a.z22};
}

TransferMatrix resistance_transfer(double resistance_m2K_per_W) { return {1.0, -resistance_m2K_per_W, 0.0, 1.0}; }

TransferMatrix homogeneous_layer_transfer(double thickness_m, double conductivity_W_per_mK, double density_kg_per_m3,
                                          double specific_heat_J_per_kgK, double period_s) {
  if (period_s == 0) return resistance_transfer(thickness_m / conductivity_W_per_mK);
  // Periodic penetration depth δ = sqrt(λT / (πρc)); k = (1 + i)/δ.
  const double depth =
      std::sqrt(conductivity_W_per_mK * period_s / (std::numbers::pi * density_kg_per_m3 * specific_heat_J_per_kgK));
  const Complexd k = Complexd(1, 1) / depth;
  const Complexd cosh_kd = std::cosh(k * thickness_m);
  const Complexd sinh_kd = std::sinh(k * thickness_m);
  return {cosh_kd, -sinh_kd / (conductivity_W_per_mK * k), -conductivity_W_per_mK * k * sinh_kd, cosh_kd};
}

ScaledTransferMatrix operator*(const ScaledTransferMatrix& b, const ScaledTransferMatrix& a) {
  return {b.z * a.z, b.log_scale + a.log_scale};
}

ScaledTransferMatrix scaled_layer_transfer(double thickness_m, double conductivity_W_per_mK, double density_kg_per_m3,
                                           double specific_heat_J_per_kgK, double period_s) {
  if (period_s == 0) return {resistance_transfer(thickness_m / conductivity_W_per_mK), 0.0};
  const double depth =
      std::sqrt(conductivity_W_per_mK * period_s / (std::numbers::pi * density_kg_per_m3 * specific_heat_J_per_kgK));
  const Complexd k = Complexd(1, 1) / depth;
  const Complexd kd = k * thickness_m;
  // cosh kd = e^{kd} (1 + e^{−2kd})/2, sinh kd = e^{kd} (1 − e^{−2kd})/2; e^{−2kd} underflows to 0.
  const Complexd decay = std::exp(-2.0 * kd);
  const Complexd cosh_part = (1.0 + decay) / 2.0;
  const Complexd sinh_part = (1.0 - decay) / 2.0;
  return {{cosh_part, -sinh_part / (conductivity_W_per_mK * k), -conductivity_W_per_mK * k * sinh_part, cosh_part}, kd};
}

AdmittanceMatrix admittance(const ScaledTransferMatrix& z) {
  return {-z.z.z11 / z.z.z12, std::exp(-z.log_scale) / z.z.z12, -z.z.z22 / z.z.z12};
}

AdmittanceMatrix admittance(const TransferMatrix& z) { return {-z.z11 / z.z12, 1.0 / z.z12, -z.z22 / z.z12}; }

TransferMatrix transfer(const AdmittanceMatrix& y) {
  return {-y.y11 / y.y12, 1.0 / y.y12, (y.y11 * y.y22 - y.y12 * y.y12) / y.y12, -y.y22 / y.y12};
}

AdmittanceMatrix with_surface_resistances(const AdmittanceMatrix& surface_to_surface, double rs1, double rs2) {
  return in_series(surface_to_surface, rs1, rs2);
}

AdmittanceMatrix without_surface_resistances(const AdmittanceMatrix& environment_to_environment, double rs1,
                                             double rs2) {
  return in_series(environment_to_environment, -rs1, -rs2);
}

AdmittanceMatrix reversed(const AdmittanceMatrix& y) { return {y.y22, y.y12, y.y11}; }

}  // namespace heatcap::dynamic
