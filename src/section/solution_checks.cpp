#include "section/solution_checks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace heatcap::section {
namespace {

/// The energy balance and L12 = L21 of a grid's solution hold to the
/// solver's rounding: 10⁻¹¹ on the examples' grids, 10⁻⁶ on a chain of
/// 160 000 cells through a layered wall; this is a tenth of the 0.1 % that
/// the grid's results aim at.
constexpr double kBalanceTolerance = 1e-4;
/// A direct solution leaves a relative residual of the rounding: 10⁻¹² to
/// 10⁻¹⁰ on the examples' grids, 10⁻⁹ on a chain of 160 000 cells. The
/// multigrid solver iterates the periods to 10⁻⁶ (their flows corrected to
/// the residual squared): the check stays a decade above that.
constexpr double kResidualTolerance = 1e-5;
/// The slack of the comparisons that hold exactly in exact arithmetic
/// (and for the grid's network of conductances as much as for the wall).
constexpr double kRounding = kBalanceTolerance;

const char* const kBeyondAccuracy = "; the inputs are beyond the range in which the solution is accurate";

std::set<int> used_materials(const SectionDescription& description) {
  std::set<int> used;
  for (const Layer& layer : description.background_layers()) used.insert(layer.material);
  for (const Rectangle& r : description.rectangles) used.insert(r.material);
  return used;
}

bool finite(Complexd z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

}  // namespace

Status check_inputs(const SectionDescription& description, bool on_grid) {
  const std::set<int> used = used_materials(description);
  for (const int index : used) {
    const Material& m = description.materials[static_cast<std::size_t>(index)];
    const double rho_c = m.density_kg_per_m3 * m.specific_heat_J_per_kgK;
    if (!std::isfinite(rho_c) || !(rho_c > 0)) {
      return bad_input(
          fmt::format("material '{}': its heat capacity per volume ρc = {:g} kg/m³ × {:g} J/(kg·K) is "
                      "{}; it must be a finite number greater than 0",
                      m.name, m.density_kg_per_m3, m.specific_heat_J_per_kgK,
                      std::isfinite(rho_c) ? "0 in double precision" : "not a finite number"));
    }
  }
  for (const auto& [extent, what] :
       {std::pair{description.width_m, "width"}, std::pair{description.thickness_m, "thickness"}}) {
    if (!(extent >= kLeastExtent_m && extent <= kMostExtent_m)) {
      return bad_input(
          fmt::format("the section's {} of {:g} m lies beyond {:g} to {:g} m, the range that "
                      "heatcap-section solves",
                      what, extent, kLeastExtent_m, kMostExtent_m));
    }
  }
  if (!on_grid) return {};
  if (!description.layered()) {
    const double ratio =
        std::max(description.width_m / description.thickness_m, description.thickness_m / description.width_m);
    if (ratio > kMostAspectRatio) {
      return bad_input(
          fmt::format("the section is {:g} m wide and {:g} m thick: one of them more than {:g} times "
                      "the other leaves too few cells across the smaller one; solve a part of it",
                      description.width_m, description.thickness_m, kMostAspectRatio));
    }
  }
  const Material* least = nullptr;
  const Material* most = nullptr;
  for (const int index : used) {
    const Material& m = description.materials[static_cast<std::size_t>(index)];
    if (!least || m.conductivity_W_per_mK < least->conductivity_W_per_mK) least = &m;
    if (!most || m.conductivity_W_per_mK > most->conductivity_W_per_mK) most = &m;
  }
  if (least && most->conductivity_W_per_mK > kMostConductivityContrast * least->conductivity_W_per_mK) {
    return bad_input(fmt::format(
        "the conductivities differ by a factor of {:.3g}, from {:g} W/(m·K) ('{}') to {:g} W/(m·K) ('{}'); on the "
        "grid the solution keeps its accuracy up to a factor of {:g}",
        most->conductivity_W_per_mK / least->conductivity_W_per_mK, least->conductivity_W_per_mK, least->name,
        most->conductivity_W_per_mK, most->name, kMostConductivityContrast));
  }
  return {};
}

Status check_solution(const SectionDescription& description, const CalculationSettings& settings,
                      const CalculationResults& results) {
  for (const PeriodResult& period : results.periods) {
    const dynamic::AdmittanceMatrix& y = period.solved;
    if (!finite(y.y11) || !finite(y.y12) || !finite(y.y22)) {
      return bad_input(
          "the calculation gave numbers that are not finite; the materials' properties are out of any usable range");
    }
  }
  const std::string period_prefix = "the solution fails its check: ";
  for (const PeriodResult& period : results.periods) {
    const dynamic::AdmittanceMatrix& y = period.solved;
    const std::string at =
        period.period_s == 0 ? std::string("the steady state") : fmt::format("the period of {:g} s", period.period_s);
    // A passive wall dissipates: the real part of its matrix is positive semi-definite.
    const double r11 = y.y11.real(), r22 = y.y22.real(), r12 = y.y12.real();
    if (!(r11 > 0 && r22 > 0 && r11 * r22 * (1 + kRounding) >= r12 * r12)) {
      return bad_input(
          fmt::format("{}at {} the real parts of L11 {:.6g}, L22 {:.6g} and L12 {:.6g} W/(m²K) are not "
                      "those of a wall that takes heat in{}",
                      period_prefix, at, r11, r22, r12, kBeyondAccuracy));
    }
    if (period.period_s != 0) continue;
    if (!(r12 < 0)) {
      return bad_input(fmt::format("{}the steady state's L12 {:.6g} W/(m²K) is not negative: no heat passes through{}",
                                   period_prefix, r12, kBeyondAccuracy));
    }
    // Between the section made all of its least and all of its most conducting material.
    const SurfaceResistances surfaces = solved_surfaces(settings);
    const double rs = surfaces.side1_m2K_per_W + surfaces.side2_m2K_per_W;
    double least = INFINITY, most = 0;
    for (const int index : used_materials(description)) {
      const double lambda = description.materials[static_cast<std::size_t>(index)].conductivity_W_per_mK;
      least = std::min(least, lambda);
      most = std::max(most, lambda);
    }
    const double u = -r12, u_low = 1 / (rs + description.thickness_m / least),
                 u_high = 1 / (rs + description.thickness_m / most);
    if (!(u >= u_low * (1 - kRounding) && u <= u_high * (1 + kRounding))) {
      return bad_input(
          fmt::format("{}the steady transmittance {:.6g} W/(m²K) lies outside {:.6g} to {:.6g} W/(m²K), "
                      "those of the section made all of its least or all of its most conducting "
                      "material{}",
                      period_prefix, u, u_low, u_high, kBeyondAccuracy));
    }
  }
  if (results.exact) return {};
  if (!(results.balance_error <= kBalanceTolerance)) {
    return bad_input(fmt::format("{}the steady energy balance is off by {:.3g} of the flow{}", period_prefix,
                                 results.balance_error, kBeyondAccuracy));
  }
  for (const PeriodResult& period : results.periods) {
    const Complexd a = period.flows.into_1_from_2, b = period.flows.into_2_from_1;
    const double scale = std::max({std::abs(period.flows.into_1_from_1), std::abs(period.flows.into_2_from_2)});
    if (!(std::abs(a - b) <= kBalanceTolerance * scale)) {
      return bad_input(fmt::format("{}L12 and L21 differ by {:.3g} of L11 at the period of {:g} s{}", period_prefix,
                                   std::abs(a - b) / scale, period.period_s, kBeyondAccuracy));
    }
  }
  if (!(results.largest_residual <= kResidualTolerance)) {
    return bad_input(fmt::format("{}the equations are solved only to a residual of {:.3g}{}", period_prefix,
                                 results.largest_residual, kBeyondAccuracy));
  }
  return {};
}

}  // namespace heatcap::section
