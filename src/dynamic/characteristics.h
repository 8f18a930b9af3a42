#pragma once

#include "dynamic/two_port.h"

namespace heatcap::dynamic {

/// The dynamic thermal characteristics of a component at one period, stated
/// for a building situation: surface resistance rs1 on side 1 and rs2 on
/// side 2, from environment to environment, per m² of surface.
struct DynamicCharacteristics {
  double period_s = 0;
  /// Thermal admittances: the flow density into side 1 (side 2) per unit
  /// temperature amplitude of its own environment, the other one held at
  /// its mean, W/(m²·K).
  Complexd admittance1, admittance2;
  /// Periodic thermal transmittance: the flow density into environment 1
  /// per unit temperature amplitude of environment 2, W/(m²·K). Positive
  /// real in the steady state, where its modulus is U.
  Complexd transmittance;
  /// |transmittance| / U.
  double decrement_factor = 0;
  /// Areal heat capacities of sides 1 and 2 in the building situation:
  /// T/(2π) · |y_ii + y12|, the flow amplitude into side i when both
  /// environments swing together with unit amplitude, over ω; J/(m²·K).
  double kappa1 = 0, kappa2 = 0;
  /// The effective areal heat capacity of the product declaration: the mean
  /// of the two sides' areal heat capacities from surface to surface,
  /// without surface resistances; J/(m²·K).
  double effective_kappa = 0;
  /// How far the flow into each side runs ahead of its environment's
  /// temperature, in s, in (−T/2, T/2]: T/(2π) · arg(admittance).
  double admittance1_lead_s = 0, admittance2_lead_s = 0;
  /// How far the flow into environment 1 lags behind the temperature of
  /// environment 2, in s, in [0, T): −T/(2π) · arg(transmittance), taken
  /// modulo T.
  double transmittance_delay_s = 0;
};

/// U (W/(m²·K)) of the building situation from the steady-state matrix from
/// surface to surface: the modulus of its off-diagonal element once the
/// surface resistances rs1 and rs2 are put in series.
double thermal_transmittance(const AdmittanceMatrix& steady_surface_to_surface, double rs1, double rs2);

/// The characteristics at the period T (s > 0) from the component's matrix
/// from surface to surface, U of the same building situation (W/(m²·K)) and
/// its surface resistances rs1, rs2 (m²·K/W).
DynamicCharacteristics dynamic_characteristics(const AdmittanceMatrix& surface_to_surface, double period_s, double u,
                                               double rs1, double rs2);

/// T/(2π) · |y11 + y12| and T/(2π) · |y22 + y12| of any matrix, J/(m²·K).
double areal_heat_capacity_side1(const AdmittanceMatrix& y, double period_s);
double areal_heat_capacity_side2(const AdmittanceMatrix& y, double period_s);

}  // namespace heatcap::dynamic
