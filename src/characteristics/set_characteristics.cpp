/*
 * Turns a set of matrices, the steady state first and the periodic ones after it, into U and one
 * row of dynamic characteristics per period, or into one line saying why the set is unusable.
 * evaluate_set first checks the form of all entries, then brings each matrix to 1 m² and to the
 * sign convention that the steady state decides. The passivity checks see the matrices in that
 * state; the included surface resistances are taken out only afterwards. U has to be known before
 * the periodic loop, because the decrement factors divide by it. The first refusal ends the
 * evaluation, while remarks gather in the result's warnings.
 */
#include "characteristics/set_characteristics.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "dynamic/passivity.h"
#include "formats/section_conductances.h"

namespace heatcap::characteristics {
namespace {

using dynamic::AdmittanceMatrix;
using dynamic::Complexd;
using dynamic::DynamicCharacteristics;

/// The off-diagonal pair of a calculated matrix differs by numerical error;
/// from this share of their mean on (in %) the difference is worth a remark.
constexpr double kAsymmetryRemark_percent = 0.1;

// The comparison alone already turns away NaN; isfinite is there for infinity.
bool finite_and_positive(double value) { return std::isfinite(value) && value > 0; }

/// Names the first part of the matrix that is not a finite number.
std::string non_finite_part(const PeriodMatrix& entry) {
  const CondMatrix& l = entry.section_W_per_K;
  // The pairs point into `entry` rather than copy it, and their order decides which element is
  // named when several are not finite.
  const std::array<std::pair<const char*, const Complex*>, 4> elements = {
      {{"L11", &l.l11}, {"L21", &l.l21}, {"L12", &l.l12}, {"L22", &l.l22}}};
  for (const auto& [name, element] : elements) {
    if (!std::isfinite(element->re.value())) return fmt::format("the real part of {}", name);
    if (!std::isfinite(element->im.value())) return fmt::format("the imaginary part of {}", name);
  }
  // An empty text means that all eight parts are finite; evaluate_set tests for just that.
  return {};
}

Complexd complex_of(const Complex& c) { return {c.re.value(), c.im.value()}; }

/// |L12 − L21| relative to their mean, in %.
double asymmetry_percent(const CondMatrix& l) {
  const Complexd l12 = complex_of(l.l12), l21 = complex_of(l.l21);
  const double mean = std::abs((l12 + l21) / 2.0);
  // 1.001 and 0.999 have the mean 1 and differ by 0.002, which gives 0.2 %. Two elements of 0
  // count as equal instead of dividing 0 by 0.
  return mean == 0 ? 0 : std::abs(l12 - l21) / mean * 100;
}

/// L11 or L22 of a matrix file, for side 1 or 2.
const Complex& diagonal_element(const CondMatrix& l, int side) { return side == 1 ? l.l11 : l.l22; }

/// The off-diagonal element that is used, the mean of L12 and L21.
Complexd off_diagonal(const CondMatrix& l) { return (complex_of(l.l12) + complex_of(l.l21)) / 2.0; }

/// The finding on an entry as a line: the file, the period and the check
/// that failed, in the file's own elements (W/K of the whole section).
std::string finding_text(const dynamic::PassivityFinding& finding, const PeriodMatrix& entry,
                         const PeriodMatrix& steady, const AdmittanceMatrix& y) {
  using dynamic::PassivityCheck;
  const CondMatrix& l = entry.section_W_per_K;
  const CondMatrix& l0 = steady.section_W_per_K;
  const int i = finding.side;
  const std::string element = fmt::format("L{}{}", i, i);
  // Side 0 marks a finding on the matrix as a whole. There is no diagonal element to fetch then,
  // and the messages of those checks use neither `element` nor `lii`.
  const Complexd lii = i == 0 ? Complexd() : complex_of(diagonal_element(l, i));
  const Complexd l12 = off_diagonal(l);
  const std::string where =
      entry.period_s == 0 ? entry.source : fmt::format("{} (period {} s)", entry.source, entry.period_s);
  switch (finding.check) {
    case PassivityCheck::steady_signs:
      return fmt::format(
          "{}: in the steady state {} = {:.6g} W/K has the sign of L12 = {:.6g} W/K; the diagonal elements of a "
          "passive component have the sign opposite to the off-diagonal one (flows counted out of the component: L11 "
          "and L22 negative, L12 positive)",
          where, element, lii.real(), l12.real());
    // The root needs no clamp here: this finding arises only once both diagonal elements have
    // passed the sign check, so their product is positive.
    case PassivityCheck::steady_dissipation:
      return fmt::format(
          "{}: in the steady state |L12| = {:.6g} W/K exceeds √(L11 · L22) = {:.6g} W/K; no passive component "
          "conducts more heat from side to side than its sides take up",
          where, std::abs(l12.real()), std::sqrt(l.l11.re.value() * l.l22.re.value()));
    // Dividing by L12 is possible because evaluate_set refuses a steady state whose mean
    // off-diagonal element is 0 before it runs the checks. 1.01 against 1.00 W/K reads as 1.0000
    // %.
    case PassivityCheck::steady_balance:
      return fmt::format(
          "{}: in the steady state |{}| and |L12| differ by {:.4f} %: not all the heat that enters at one side "
          "leaves at the other",
          where, element, std::abs(std::abs(lii.real()) - std::abs(l12.real())) / std::abs(l12.real()) * 100);
    case PassivityCheck::periodic_zero:
      return fmt::format(
          "{}: every element is 0; a component that conducts heat in the steady state takes up heat at every period",
          where);
    case PassivityCheck::diagonal_sign:
      return fmt::format(
          "{}: the real part of {}, {:.6g} W/K, has the sign opposite to {} of the steady state ({}), {:.6g} W/K: "
          "the flows are counted the other way than in the steady state, or the matrix is not that of a passive "
          "component",
          where, element, lii.real(), element, steady.source, diagonal_element(l0, i).re.value());
    case PassivityCheck::dissipation:
      return fmt::format(
          "{}: |Re L12| = {:.6g} W/K exceeds √(Re L11 · Re L22) = {:.6g} W/K; a passive component cannot give off "
          "more heat than it takes up",
          where, std::abs(l12.real()), std::sqrt(std::max(0.0, l.l11.re.value() * l.l22.re.value())));
    // The angle comes from `y`, not from the file's elements, since counting the flows the other
    // way would turn it by half a period. The minus makes a lag positive: at 86400 s an angle of
    // −0.1 rad reads as 0.3820 h.
    case PassivityCheck::admittance_lag:
      return fmt::format(
          "{}: the flow into side {} lags its temperature by {:.4f} h; the flow into a side of a passive component "
          "leads it, a lag needs a negative heat capacity",
          where, i,
          -static_cast<double>(entry.period_s) / (2 * std::numbers::pi) * std::arg(i == 1 ? y.y11 : y.y22) / 3600);
    case PassivityCheck::storage:
      // An imaginary part just below 0 can pass the lag check within its rounding, which makes the
      // product negative; the clamp to 0 keeps the root from becoming NaN.
      return fmt::format(
          "{}: |Im L12| = {:.6g} W/K exceeds √(Im L11 · Im L22) = {:.6g} W/K, which needs a negative heat capacity",
          where, std::abs(l12.imag()), std::sqrt(std::max(0.0, l.l11.im.value() * l.l22.im.value())));
    case PassivityCheck::below_steady_state:
      return fmt::format(
          "{}: |Re {}| = {:.6g} W/K is smaller than the steady state's |{}| = {:.6g} W/K; that of a passive "
          "component grows as the period shortens (is the steady state that of the same component?)",
          where, element, std::abs(lii.real()), element, std::abs(diagonal_element(l0, i).re.value()));
    case PassivityCheck::transmittance_above_side:
      return fmt::format(
          "{}: |L12| = {:.6g} W/K exceeds |{}| = {:.6g} W/K: more heat passes from side to side than side {} takes "
          "up, which no wall's matrix does",
          where, std::abs(l12), element, std::abs(lii), i);
  }
  // Each case above returns, so this is reached only by a check that has no case of its own.
  return entry.source;
}

/// The first refusal among the findings as a problem, the remarks added to
/// `warnings`.
Status take_findings(const std::vector<dynamic::PassivityFinding>& findings, const PeriodMatrix& entry,
                     const PeriodMatrix& steady, const AdmittanceMatrix& y, std::vector<std::string>& warnings) {
  // Two passes, because a refusal may stand behind or before remarks in the list: a refused matrix
  // adds nothing to `warnings`, and only the first refusal is worded.
  for (const dynamic::PassivityFinding& finding : findings) {
    if (finding.refused) return bad_input(finding_text(finding, entry, steady, y));
  }
  for (const dynamic::PassivityFinding& finding : findings) warnings.push_back(finding_text(finding, entry, steady, y));
  return {};
}

// Finite matrix elements do not guarantee finite results, as the divisions and sums in between can
// overflow or meet a zero divisor. The period is left out because it is copied from the entry, not
// calculated.
bool all_finite(const DynamicCharacteristics& c) {
  for (const double value : {c.admittance1.real(), c.admittance1.imag(), c.admittance2.real(), c.admittance2.imag(),
                             c.transmittance.real(), c.transmittance.imag(), c.decrement_factor, c.kappa1, c.kappa2,
                             c.effective_kappa, c.admittance1_lead_s, c.admittance2_lead_s, c.transmittance_delay_s}) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

}  // namespace

Result<SetCharacteristics> evaluate_set(const MatrixSet& set, const Situation& situation) {
  if (!finite_and_positive(situation.section_area_m2)) {
    return bad_input(
        fmt::format("the area of the calculated section must be greater than 0 m², not {}", situation.section_area_m2));
  }
  // The emptiness test must come first, as front() of an empty vector is undefined. All that
  // follows relies on entry 0 being the steady state.
  if (set.entries.empty() || set.entries.front().period_s != 0) {
    return bad_input("the first matrix must be that of the steady state (period 0 s)");
  }

  SetCharacteristics result;
  // This pass covers the whole set before anything is calculated, so a malformed last entry is
  // reported ahead of a passivity refusal of an earlier one, and the asymmetry remarks precede
  // those of the checks.
  for (std::size_t k = 0; k < set.entries.size(); ++k) {
    const PeriodMatrix& entry = set.entries[k];
    if (const std::string part = non_finite_part(entry); !part.empty()) {
      return bad_input(fmt::format("{}: {} is not a finite number", entry.source, part));
    }
    // Period 0 belongs to the first entry alone, so a second steady state is refused here. Equal
    // periods are not: each gets its own row.
    if (k > 0 && entry.period_s <= 0) {
      return bad_input(
          fmt::format("{}: a periodic entry needs a period greater than 0 s, not {} s", entry.source, entry.period_s));
    }
    if (const double asymmetry = asymmetry_percent(entry.section_W_per_K); asymmetry >= kAsymmetryRemark_percent) {
      result.warnings.push_back(
          fmt::format("{}: L12 and L21 differ by {:.4f} %; their mean is used", entry.source, asymmetry));
    }
  }

  const SurfaceResistances& included = situation.included;
  const SurfaceResistances& building = situation.building;
  const PeriodMatrix& steady = set.entries.front();
  const double steady_off_diagonal =
      (steady.section_W_per_K.l12.re.value() + steady.section_W_per_K.l21.re.value()) / 2;
  // With 0 here the direction of counting could not be decided, and the total resistance below
  // would divide by 0.
  if (steady_off_diagonal == 0) {
    return bad_input(fmt::format("{}: the steady-state off-diagonal element is 0: no heat passes from side 1 to side 2",
                                 steady.source));
  }
  // Flows counted out of the component make the steady-state off-diagonal
  // element positive: a warmer environment 2 drives heat out at side 1.
  const double counted_out = steady_off_diagonal > 0 ? 1.0 : -1.0;
  // The factor from the steady state applies to the periodic matrices too. One that counts its
  // flows the other way is therefore not turned round but fails the diagonal sign check.
  auto environment_to_environment = [&](const PeriodMatrix& entry) {
    const AdmittanceMatrix y = admittance_per_area(entry.section_W_per_K, situation.section_area_m2);
    return AdmittanceMatrix{counted_out * y.y11, counted_out * y.y12, counted_out * y.y22};
  };

  const AdmittanceMatrix steady_environment = environment_to_environment(steady);
  // The matrices as the files hold them: what the surface resistances of
  // a two-dimensional section leave once taken out is an approximation,
  // not a component that has to be passive.
  if (const Status passive = take_findings(dynamic::steady_state_findings(steady_environment), steady, steady,
                                           steady_environment, result.warnings);
      !passive) {
    return passive.problem();
  }
  // For a balanced steady state the resistance from environment to environment is the reciprocal
  // of |y12|: 0.5 W/(m²·K) gives 2 m²·K/W. Included resistances of 0.13 and 0.04 leave 1.83 for
  // the component; nothing or less left means that they cannot have been part of the matrices.
  const double total_resistance = 1 / std::abs(steady_environment.y12);
  if (total_resistance - included.side1_m2K_per_W - included.side2_m2K_per_W <= 0) {
    return bad_input(fmt::format(
        "{}: the matrices cannot include surface resistances of {} and {} m²·K/W: the steady-state resistance "
        "from environment to environment is {:.4g} m²·K/W",
        steady.source, included.side1_m2K_per_W, included.side2_m2K_per_W, total_resistance));
  }
  // Continuing that example, building resistances of 0.13 and 0.13 bring 1.83 up to 2.09 m²·K/W,
  // so U is about 0.478 W/(m²·K).
  const double u = dynamic::thermal_transmittance(
      dynamic::without_surface_resistances(steady_environment, included.side1_m2K_per_W, included.side2_m2K_per_W),
      building.side1_m2K_per_W, building.side2_m2K_per_W);
  // This also catches NaN, and it keeps a U of 0 from becoming the divisor of the decrement
  // factors.
  if (!finite_and_positive(u)) {
    return bad_input(fmt::format("{}: the steady-state matrix gives no thermal transmittance", steady.source));
  }
  result.u_W_per_m2K = u;

  for (std::size_t k = 1; k < set.entries.size(); ++k) {
    const PeriodMatrix& entry = set.entries[k];
    const AdmittanceMatrix environment = environment_to_environment(entry);
    if (const Status passive = take_findings(dynamic::periodic_findings(steady_environment, environment), entry, steady,
                                             environment, result.warnings);
        !passive) {
      return passive.problem();
    }
    // The same resistances as in the steady state come out here, so that U and the periodic values
    // describe one component.
    const AdmittanceMatrix surface_to_surface =
        dynamic::without_surface_resistances(environment, included.side1_m2K_per_W, included.side2_m2K_per_W);
    const DynamicCharacteristics characteristics = dynamic::dynamic_characteristics(
        surface_to_surface, entry.period_s, u, building.side1_m2K_per_W, building.side2_m2K_per_W);
    if (!all_finite(characteristics)) {
      return bad_input(fmt::format("{}: the matrix gives characteristics that are not finite numbers", entry.source));
    }
    // An entry is either added or ends the evaluation, so periods[k - 1] belongs to entries[k].
    result.periods.push_back(characteristics);
  }
  return result;
}

}  // namespace heatcap::characteristics
