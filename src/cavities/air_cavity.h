#pragma once

#include "base/result.h"

namespace heatcap::cavities {

/// The Stefan-Boltzmann constant σ in W/(m²·K⁴), as ISO 6946 and ISO 10077-2 take it.
inline constexpr double kStefanBoltzmann_W_per_m2K4 = 5.67e-8;

/// Still air for the heat capacity of a cavity: density in kg/m³ and
/// specific heat capacity in J/(kg·K).
inline constexpr double kAirDensity_kg_per_m3 = 1.23;
inline constexpr double kAirSpecificHeat_J_per_kgK = 1008.0;

/// The procedure that turns an unventilated cavity into a resistance.
enum class Model {
  /// ISO 6946, small or divided air spaces: the radiative coefficient
  /// h_r0 / (1/ε1 + 1/ε2 − 2 + 2 / (1 + √(1 + d²/b²) − d/b)) for b < 10 d,
  /// the air layer's E · h_r0 with E = 1 / (1/ε1 + 1/ε2 − 1) for b ≥ 10 d.
  iso6946,
  /// ISO 10077-2, cavities of frames: h_r = 4σ E F T_m³ with the view factor
  /// F = ½ (1 + √(1 + d²/b²) − d/b), and h_a = C1/d alone when b < 5 mm.
  iso10077_2,
};

/// The direction of the heat flow through the cavity (along d).
enum class HeatFlow { horizontal, upward, downward };

/// How the convective (and conductive) coefficient h_a in W/(m²·K) is found.
enum class Convection {
  /// max(C1/d, 0.73 ΔT^(1/3)), C1 = 0.025 W/(m·K): the rule of cavities
  /// whose faces differ by ΔT; for horizontal heat flow only.
  cavity,
  /// The fixed coefficients of ISO 6946's table of unventilated air layers
  /// (ΔT ≤ 5 K): max(C1/d, 1.25) horizontal, max(C1/d, 1.95) upward,
  /// max(C1/d, 0.12 d^−0.44) downward, d in m.
  table,
};

/// Everything but the cavity's size; the defaults are the design conditions.
struct CavityConditions {
  double emissivity_1 = 0.9;  ///< hemispherical emissivity of one face, in (0, 1]
  double emissivity_2 = 0.9;  ///< and of the opposite face
  double mean_temperature_K = 283.15;
  double temperature_difference_K = 10.0;  ///< ΔT between the faces, ≥ 0
  HeatFlow flow = HeatFlow::horizontal;
  Convection convection = Convection::cavity;
};

/// A cavity's thermal resistance and the conductivity of a solid that
/// would fill it with the same resistance.
struct CavityResistance {
  double convection_W_per_m2K = 0;   ///< h_a
  double radiation_W_per_m2K = 0;    ///< h_r
  double resistance_m2K_per_W = 0;   ///< R_g = 1 / (h_a + h_r)
  double conductivity_W_per_mK = 0;  ///< λ_eq = d / R_g
};

/// The resistance of a rectangular unventilated cavity d m deep along the
/// heat flow and b m wide across it. A problem names the value when d or b
/// is not positive, an emissivity is outside (0, 1], T_m is not positive,
/// ΔT is negative, a value is not finite, or the cavity rule of convection
/// is asked for heat flowing up or down.
Result<CavityResistance> cavity_resistance(Model model, double d_m, double b_m,
                                           const CavityConditions& conditions = {});

/// The rectangle that stands for a cavity made of several rectangles: the
/// cavity's area, and the aspect ratio d/b of its bounding box.
struct EquivalentRectangle {
  double d_m = 0;  ///< along the heat flow
  double b_m = 0;  ///< across it
};

/// d = √(A · d_box / b_box), b = √(A · b_box / d_box) for a cavity of area A m²
/// within a bounding box d_box m along the heat flow and b_box m across it.
/// The area must be positive and no larger than the box's (up to a relative
/// 10⁻⁹ for the rounding of a sum of pieces).
Result<EquivalentRectangle> equivalent_rectangle(double area_m2, double d_box_m, double b_box_m);

/// A cavity of several rectangles: its equivalent rectangle and that
/// rectangle's resistance.
struct EquivalentCavity {
  EquivalentRectangle rectangle;
  CavityResistance resistance;
};

Result<EquivalentCavity> equivalent_cavity(Model model, double area_m2, double d_box_m, double b_box_m,
                                           const CavityConditions& conditions = {});

}  // namespace heatcap::cavities
