/*
 * Turns an unventilated air cavity into a thermal resistance and the conductivity of a solid that
 * could fill it. Input is checked first, and the first fault found comes back as the Problem in
 * the Result, so the formulas divide only by positive, finite sizes and emissivities. The
 * convective and radiative coefficients are then found separately and added, since both carry heat
 * in parallel. A cavity of irregular outline is first replaced by a rectangle and then takes the
 * same path.
 */
#include "cavities/air_cavity.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace heatcap::cavities {
namespace {

/// C1 of both standards: still air's conduction across the cavity, W/(m·K).
constexpr double kAirConduction_W_per_mK = 0.025;

/// ISO 10077-2: below this width across the flow, no convection.
constexpr double kNarrowCavity_m = 0.005;

/// ISO 6946: from b ≥ 10 d on, a cavity is an air layer.
constexpr double kAirLayerAspect = 10.0;

/// "what, value unit," or "what, value," for a number without unit.
std::string named(std::string_view what, double value, std::string_view unit) {
  if (unit.empty()) return fmt::format("{}, {},", what, value);
  return fmt::format("{}, {} {},", what, value, unit);
}

std::optional<Problem> not_finite(std::string_view what, double value, std::string_view unit) {
  if (std::isfinite(value)) return std::nullopt;
  return bad_input(named(what, value, unit) + " is not a finite number");
}

// Tests for a finite value first, because NaN would otherwise be reported as not positive and
// infinity would pass.
std::optional<Problem> not_positive(std::string_view what, double value, std::string_view unit) {
  if (auto problem = not_finite(what, value, unit)) return problem;
  if (value > 0) return std::nullopt;
  return bad_input(named(what, value, unit) + " is not positive");
}

// Zero is shut out because the formulas divide by each emissivity; the upper bound keeps 1/ε1 +
// 1/ε2 − 1 at 1 or more.
std::optional<Problem> not_emissivity(std::string_view what, double value) {
  if (auto problem = not_finite(what, value, "")) return problem;
  if (value > 0 && value <= 1) return std::nullopt;
  return bad_input(named(what, value, "") + " is not in (0, 1]");
}

std::optional<Problem> check(double d_m, double b_m, const CavityConditions& conditions) {
  if (auto p = not_positive("the cavity's dimension along the heat flow d", d_m, "m")) return p;
  if (auto p = not_positive("the cavity's dimension across the heat flow b", b_m, "m")) return p;
  if (auto p = not_emissivity("the emissivity of the cavity's first face", conditions.emissivity_1)) return p;
  if (auto p = not_emissivity("the emissivity of the cavity's second face", conditions.emissivity_2)) return p;
  if (auto p = not_positive("the cavity's mean temperature", conditions.mean_temperature_K, "K")) return p;
  const double delta_t = conditions.temperature_difference_K;
  if (auto p = not_finite("the temperature difference across the cavity", delta_t, "K")) return p;
  if (delta_t < 0) {
    return bad_input(fmt::format("the temperature difference across the cavity, {} K, is negative", delta_t));
  }
  // Applies whatever the model or the width, so even a cavity under 5 mm, whose convection is
  // replaced later, is refused here.
  if (conditions.convection == Convection::cavity && conditions.flow != HeatFlow::horizontal) {
    return bad_input(
        "the cavity rule of convection, 0.73 ΔT^(1/3), holds for horizontal heat flow only; "
        "take the table rule for heat flowing up or down");
  }
  return std::nullopt;
}

double convection(double d_m, const CavityConditions& conditions) {
  const double conduction = kAirConduction_W_per_mK / d_m;
  // With ΔT = 10 K the rule gives about 1.57, so conduction wins at d = 0.01 m (2.5) and loses at
  // d = 0.02 m (1.25); at ΔT = 0 conduction alone is left.
  if (conditions.convection == Convection::cavity) {
    return std::fmax(conduction, 0.73 * std::cbrt(conditions.temperature_difference_K));
  }
  switch (conditions.flow) {
    case HeatFlow::upward:
      return std::fmax(conduction, 1.95);
    case HeatFlow::downward:
      return std::fmax(conduction, 0.12 * std::pow(d_m, -0.44));
    case HeatFlow::horizontal:
      break;
  }
  return std::fmax(conduction, 1.25);
}

}  // namespace

Result<CavityResistance> cavity_resistance(Model model, double d_m, double b_m, const CavityConditions& conditions) {
  if (auto problem = check(d_m, b_m, conditions)) return *problem;
  const double t = conditions.mean_temperature_K;
  const double black = 4 * kStefanBoltzmann_W_per_m2K4 * t * t * t;  // h_r0
  const double e1 = conditions.emissivity_1;
  const double e2 = conditions.emissivity_2;
  const double e = 1 / (1 / e1 + 1 / e2 - 1);
  const double ratio = d_m / b_m;
  // 1 + √(1 + d²/b²) − d/b = 2F, F the view factor between the two faces.
  const double sides = 1 + std::sqrt(1 + ratio * ratio) - ratio;

  CavityResistance r;
  r.convection_W_per_m2K = convection(d_m, conditions);
  if (model == Model::iso6946) {
    // For a cavity much wider than deep `sides` nears 2 and the second formula approaches e *
    // black, but the switch at b = 10 d still leaves a step: with both emissivities 0.9 the
    // coefficient rises by about 4 % there.
    r.radiation_W_per_m2K = b_m >= kAirLayerAspect * d_m ? e * black : black / (1 / e1 + 1 / e2 - 2 + 2 / sides);
  } else {
    // Replaces the chosen rule's value, which may be larger: d = 0.02 m and b = 0.004 m give 1.25
    // instead of 1.57 at ΔT = 10 K.
    if (b_m < kNarrowCavity_m) r.convection_W_per_m2K = kAirConduction_W_per_mK / d_m;
    r.radiation_W_per_m2K = black * e * (0.5 * sides);
  }
  r.resistance_m2K_per_W = 1 / (r.convection_W_per_m2K + r.radiation_W_per_m2K);
  r.conductivity_W_per_mK = d_m / r.resistance_m2K_per_W;
  return r;
}

Result<EquivalentRectangle> equivalent_rectangle(double area_m2, double d_box_m, double b_box_m) {
  if (auto p = not_positive("the cavity's area", area_m2, "m²")) return *p;
  if (auto p = not_positive("the cavity's extent along the heat flow", d_box_m, "m")) return *p;
  if (auto p = not_positive("the cavity's extent across the heat flow", b_box_m, "m")) return *p;
  const double box = d_box_m * b_box_m;
  if (area_m2 > box * (1 + 1e-9)) {
    return bad_input(
        fmt::format("the cavity's area, {} m², exceeds its bounding box of {} m by {} m", area_m2, d_box_m, b_box_m));
  }
  // The product of the two roots is the area and their quotient the box's d/b: 0.0003 m² in a box
  // of 0.02 m by 0.03 m becomes about 0.0141 m by 0.0212 m.
  return EquivalentRectangle{std::sqrt(area_m2 * d_box_m / b_box_m), std::sqrt(area_m2 * b_box_m / d_box_m)};
}

Result<EquivalentCavity> equivalent_cavity(Model model, double area_m2, double d_box_m, double b_box_m,
                                           const CavityConditions& conditions) {
  auto rectangle = equivalent_rectangle(area_m2, d_box_m, b_box_m);
  if (!rectangle) return rectangle.problem();
  // The conditions are checked only inside this call, so a fault in the area or the box is
  // reported before one in them.
  auto resistance = cavity_resistance(model, rectangle->d_m, rectangle->b_m, conditions);
  if (!resistance) return resistance.problem();
  return EquivalentCavity{*rectangle, *resistance};
}

}  // namespace heatcap::cavities
