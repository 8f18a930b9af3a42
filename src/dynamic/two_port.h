#pragma once

#include <complex>

namespace heatcap::dynamic {

using Complexd = std::complex<double>;

/// The admittance matrix of a component: the complex amplitudes of the heat
/// flow densities *into* the component at its sides 1 and 2 (W/m²) for unit
/// complex temperature amplitudes (K) on the two sides, q = Y θ, per m² of
/// surface, in W/(m²·K). Reciprocity makes it symmetric: one off-diagonal
/// element. For a plain resistance R: y11 = y22 = 1/R, y12 = −1/R.
///
/// Whether θ are the surface temperatures or the temperatures of the two
/// environments depends on whether the surface resistances are included;
/// the functions below say which.
struct AdmittanceMatrix {
  Complexd y11, y12, y22;
};

/// The heat transfer matrix of the transfer-matrix method for periodic heat
/// flow in building components: (θ2, q2) = Z (θ1, q1), with q1 the flow
/// density entering the component at side 1 and q2 the one leaving it at
/// side 2, both counted from side 1 towards side 2. det Z = 1.
struct TransferMatrix {
  Complexd z11, z12, z21, z22;
};

/// b applied after a: the layers of a applied first, those of b after them.
TransferMatrix operator*(const TransferMatrix& b, const TransferMatrix& a);

/// A surface or air-layer resistance R (m²·K/W): [[1, −R], [0, 1]].
TransferMatrix resistance_transfer(double resistance_m2K_per_W);

/// A homogeneous layer of thickness d (m), conductivity λ (W/(m·K)),
/// density ρ (kg/m³) and specific heat c (J/(kg·K)) at the period T (s);
/// T = 0 is the steady state, a plain resistance d/λ.
TransferMatrix homogeneous_layer_transfer(double thickness_m, double conductivity_W_per_mK, double density_kg_per_m3,
                                          double specific_heat_J_per_kgK, double period_s);

/// A transfer matrix kept as e^s · Ẑ, so that the matrices of thick layers
/// (whose elements grow like e^{kd}, beyond a double's range once the real
/// part of kd passes about 709) still multiply: a layer's Ẑ holds
/// (1 ± e^{−2kd})/2 where Z holds cosh kd and sinh kd, and its s is kd.
struct ScaledTransferMatrix {
  TransferMatrix z;
  Complexd log_scale;
};

/// b applied after a, as for TransferMatrix: the Ẑ multiplied, the scales added.
ScaledTransferMatrix operator*(const ScaledTransferMatrix& b, const ScaledTransferMatrix& a);

/// The homogeneous layer's matrix in the scaled form (period_s > 0); the
/// steady state's plain resistance has the scale 1.
ScaledTransferMatrix scaled_layer_transfer(double thickness_m, double conductivity_W_per_mK, double density_kg_per_m3,
                                           double specific_heat_J_per_kgK, double period_s);

/// Y from Z and back: y11 = −z11/z12, y22 = −z22/z12, y12 = 1/z12.
AdmittanceMatrix admittance(const TransferMatrix& z);
/// The same from the scaled form: y11 and y22 are ratios that the scale
/// leaves alone, y12 = e^{−s}/ẑ12 tends to 0 as the scale grows.
AdmittanceMatrix admittance(const ScaledTransferMatrix& z);
TransferMatrix transfer(const AdmittanceMatrix& y);

/// Surface resistances rs1 of side 1 and rs2 of side 2 (m²·K/W) put in
/// series with a surface-to-surface matrix: environment to environment.
AdmittanceMatrix with_surface_resistances(const AdmittanceMatrix& surface_to_surface, double rs1, double rs2);

/// The inverse: the surface resistances taken out of an environment-to-
/// environment matrix, giving the matrix from surface to surface.
AdmittanceMatrix without_surface_resistances(const AdmittanceMatrix& environment_to_environment, double rs1,
                                             double rs2);

/// The component turned round: side 1 becomes side 2.
AdmittanceMatrix reversed(const AdmittanceMatrix& y);

}  // namespace heatcap::dynamic
