/*
 * Turns the results of a section calculation into the text for the console; the functions return
 * strings and print nothing themselves. The caller joins the heading, the summary, the accuracy
 * and the probe temperatures as it needs them. cells_text and period_hours are shared, so that
 * grids and periods read alike in the different texts. An error estimate that is not finite means
 * that there is none, and the accuracy texts test for this before they show a number. Results that
 * belong together, such as periods and their errors, are matched by index.
 */
#include "programs/heatcap_section/console_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "characteristics/characteristics_table.h"

namespace heatcap::section_program {
namespace {

/// The columns of the summary: the period in h, |Y12| (the periodic thermal
/// transmittance), the decrement factor, κ1, κ2 and the effective κ that
/// heatcap declares, last.
constexpr std::array kSummaryColumns = {
    characteristics::Column::period_h,         characteristics::Column::transmittance,
    characteristics::Column::decrement_factor, characteristics::Column::kappa1,
    characteristics::Column::kappa2,           characteristics::Column::effective_kappa,
};

// Text made of harmless characters alone is returned as it is; anything else, the empty text
// included, is put in single quotes. An empty argument thus becomes '' instead of vanishing from
// the command.
std::string shell_quoted(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/' || c == '+' || c == ',' || c == ':' || c == '=';
  });
  if (plain) return text;
  std::string quoted = "'";
  // Within single quotes a shell takes everything literally except the quote itself, which has to
  // close the quotes, follow escaped and open them again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

// The flag matters for a three-dimensional grid with a single cell along z: 120, 40 and 1 give
// "120 x 40 x 1" with it and "120 x 40" without it.
std::string cells_text(std::size_t cells_x, std::size_t cells_y, std::size_t cells_z, bool three_dimensional) {
  if (three_dimensional || cells_z > 1) return fmt::format("{} x {} x {}", cells_x, cells_y, cells_z);
  return fmt::format("{} x {}", cells_x, cells_y);
}

// A period of exactly 0 marks the steady state. Other periods are converted from seconds: 86400
// gives "24" and 5400 gives "1.5". No unit is added; callers that need one append it.
std::string period_hours(double period_s) {
  if (period_s == 0) return "steady";
  return fmt::format("{:g}", period_s / 3600);
}

std::string heading_text(const std::string& file, const section::SectionDescription& description,
                         const section::CalculationSettings& settings, const section::CalculationResults& results) {
  std::string text;
  const bool solid = description.dimension() == 3;
  const std::string size =
      solid ? fmt::format("{:g} m wide, {:g} m thick and {:g} m long", description.width_m, description.thickness_m,
                          description.length_m)
            : fmt::format("{:g} m wide and {:g} m thick", description.width_m, description.thickness_m);
  // A layered wall is counted in layers and anything else in its rectangles or boxes, so the two
  // numbers come from different parts of the description.
  if (description.layered()) {
    const std::size_t layers = description.background_layers().size();
    text += fmt::format("{}: a layered wall of {} layer{}, {}", file, layers, layers == 1 ? "" : "s", size);
  } else {
    // The nested choice forms the plural: nothing for one piece, "es" for boxes, "s" for
    // rectangles.
    text += fmt::format("{}: a {} section of {} {}{}, {}", file, solid ? "three-dimensional" : "two-dimensional",
                        description.rectangles.size(), solid ? "box" : "rectangle",
                        description.rectangles.size() == 1 ? ""
                        : solid                            ? "es"
                                                           : "s",
                        size);
  }
  // Exact transfer matrices need no grid, so the cell counts are read in the other case alone.
  if (results.exact) {
    text += "; exact transfer matrices\n";
  } else {
    text += fmt::format("; grid of {} cells\n", cells_text(results.cells_x, results.cells_y, results.cells_z, solid));
  }
  const section::SurfaceResistances& rs = settings.surfaces;
  // The resistances are printed even when the matrices leave them out; the end of the line tells
  // which of the two holds.
  text += fmt::format("surface resistances {:g} m²K/W (side 1) and {:g} m²K/W (side 2); the matrices {}\n",
                      rs.side1_m2K_per_W, rs.side2_m2K_per_W,
                      settings.surface_to_surface ? "are from surface to surface, without them"
                                                  : "are from environment to environment, with them");
  return text;
}

std::string summary_text(const characteristics::SetCharacteristics& set,
                         const characteristics::SurfaceResistances& building) {
  std::string text = characteristics::situation_line(building) + characteristics::u_line(set);
  // Without periods there is nothing but the steady state, and the table is dropped instead of
  // being shown with no rows.
  if (!set.periods.empty()) text += characteristics::console_text(set, kSummaryColumns);
  return text;
}

namespace {

// The order must be that of the three errors kept for a period, because worst_element uses the
// position of an error as the index into these names.
constexpr std::array<const char*, 3> kElementNames = {"L11", "L12", "L22"};

/// A relative error as a percentage, or "not estimated".
std::string percent(double relative) {
  // NaN and infinity both stand for a missing estimate. Otherwise two significant digits are kept:
  // 0.0123 gives "1.2 %".
  if (!std::isfinite(relative)) return "not estimated";
  return fmt::format("{:.2g} %", 100 * relative);
}

/// The element and period of the largest estimated error.
std::string worst_element(const section::GridAccuracy& accuracy, const std::vector<section::PeriodResult>& periods) {
  std::size_t period = 0, element = 0;
  for (std::size_t k = 0; k < accuracy.relative_error.size(); ++k) {
    for (std::size_t e = 0; e < 3; ++e) {
      // The strict comparison keeps the earliest of equal errors. If there are no errors at all,
      // nothing is indexed and the answer stays at the first element and the first period.
      if (accuracy.relative_error[k][e] > accuracy.relative_error[period][element]) period = k, element = e;
    }
  }
  // The errors and the periods are separate lists with a common index. Should the periods be
  // fewer, the fallback of 0 reads as "steady" instead of reaching past the end.
  const double period_s = period < periods.size() ? periods[period].period_s : 0;
  return fmt::format("{}, {}", kElementNames[element],
                     period_s == 0 ? std::string("steady") : period_hours(period_s) + " h");
}

}  // namespace

std::string accuracy_text(const section::GridAccuracy& accuracy, const std::vector<section::PeriodResult>& periods) {
  std::string text = "grids solved, each with every cell of the one before halved; the steady state:\n";
  // A grid of three dimensions takes a wider column for its "x x y x z".
  const bool solid = std::any_of(accuracy.grids.begin(), accuracy.grids.end(),
                                 [](const section::GridLevel& grid) { return grid.cells_z > 1; });
  // The width goes into the heading and the rows as a nested format argument, so both change
  // together.
  const std::size_t grid_width = solid ? 16 : 10;
  text += fmt::format("      cells {:>{}}   U W/(m2K)    change\n", "grid", grid_width);
  for (std::size_t k = 0; k < accuracy.grids.size(); ++k) {
    const section::GridLevel& grid = accuracy.grids[k];
    // The flag is false because cells_z alone decides here, as it does for the column's width
    // above. The number in front is the product of the three counts, so 20 x 10 with one cell
    // along z shows 200.
    text += fmt::format("{:>11} {:>{}} {:>11.7f}", grid.cells_x * grid.cells_y * grid.cells_z,
                        cells_text(grid.cells_x, grid.cells_y, grid.cells_z, false), grid_width, grid.u_W_per_m2K);
    if (k > 0) {
      const double before = accuracy.grids[k - 1].u_W_per_m2K;
      // The change is relative to the U of this grid, not of the one before: from 0.50 to 0.49 it
      // is -0.01 / 0.49, shown as -2.0e-02. The first grid has no predecessor and leaves the
      // column empty.
      text += fmt::format("  {:>+9.1e}", (grid.u_W_per_m2K - before) / grid.u_W_per_m2K);
    }
    text += k == accuracy.written ? "   <- written\n" : "\n";
  }
  // The index must lie within the grids, so this text needs at least one grid solved; a run with
  // exact matrices has none to show.
  const section::GridLevel& written = accuracy.grids[accuracy.written];
  const bool estimated = std::isfinite(accuracy.u_error_W_per_m2K);
  if (estimated) {
    // The words at the end name the origin of the estimate. An observed order above 0 means
    // Richardson extrapolation; without one, a given grid was compared with its halving, and a
    // refinement falls back on its last change. The percentage relates the error to the U of the
    // written grid: 0.001 at 0.5 is "0.2 %".
    text += fmt::format("estimated error of U: ± {:.1e} W/(m2K), {}{}\n", accuracy.u_error_W_per_m2K,
                        percent(accuracy.u_error_W_per_m2K / written.u_W_per_m2K),
                        accuracy.observed_order > 0
                            ? fmt::format("; Richardson with the observed order {:.2f}", accuracy.observed_order)
                        : accuracy.end == section::RefinementEnd::given_grid ? "; from one halving"
                                                                             : "; the last change");
    text += fmt::format("estimated error of the matrices: at most {} of the largest element of a matrix ({})\n",
                        percent(accuracy.largest_relative_error()), worst_element(accuracy, periods));
  }
  const std::string target = percent(accuracy.target);
  // Prepared ahead of the switch because three of its endings use it. It says "more than" the
  // target, so it fits endings that missed the target and must not be used for the others.
  const std::string beyond = estimated ? fmt::format("the largest estimated error is {}, more than {}",
                                                     percent(accuracy.largest_relative_error()), target)
                                       : "the error is not estimated";
  switch (accuracy.end) {
    case section::RefinementEnd::exact:
      break;
    case section::RefinementEnd::within_target:
      text += fmt::format("accuracy: every matrix element within {} of the largest of its matrix by the estimate\n",
                          target);
      break;
    case section::RefinementEnd::given_grid:
      // Reaching the target is a separate question here, since the cell was given and not refined.
      // The hint repeats the target as the option takes it, a fraction: 0.01 reads "1 %" in the
      // sentence and "--accuracy 0.01" in the hint.
      text += accuracy.within_target()
                  ? fmt::format(
                        "accuracy: the grid of the given cell, every matrix element within {} by the estimate "
                        "from the grid with every cell halved\n",
                        target)
                  : fmt::format("accuracy: the grid of the given cell; {} (--accuracy {:g} refines it)\n", beyond,
                                accuracy.target);
      break;
    case section::RefinementEnd::cell_limit:
      // next_cells is the size of the grid that was not solved any more, which shows how far
      // beyond the limit the next step would have gone.
      text += fmt::format(
          "accuracy: not reached: the cell limit of {} cells stopped the refinement, the next grid would have {} "
          "cells; {}\n",
          accuracy.cell_limit, accuracy.next_cells, beyond);
      break;
    case section::RefinementEnd::memory:
      text += fmt::format(
          "accuracy: not reached: the memory left stopped the refinement, the factors of the next grid of {} cells "
          "would not fit; {}\n",
          accuracy.next_cells, beyond);
      break;
  }
  return text;
}

std::string element_errors_text(const section::GridAccuracy& accuracy,
                                const std::vector<section::PeriodResult>& periods) {
  std::string text =
      "estimated error of each element, relative to the largest element of its matrix:\n"
      "  period        L11        L12        L22\n";
  // The shorter of the two lists ends the table, so neither is read past its end.
  for (std::size_t k = 0; k < periods.size() && k < accuracy.relative_error.size(); ++k) {
    text += fmt::format("{:>8}", period_hours(periods[k].period_s));
    for (const double error : accuracy.relative_error[k]) {
      // Both forms are eleven characters wide, three spaces with "1.20e-03" or ten with "-", which
      // keeps the columns straight where an estimate is missing.
      text += std::isfinite(error) ? fmt::format("   {:.2e}", error) : std::string("          -");
    }
    text += "\n";
  }
  text += "energy balance of the steady state, grid by grid:";
  for (const section::GridLevel& grid : accuracy.grids) text += fmt::format(" {:.1e}", grid.balance_error);
  return text + "\n";
}

std::string probe_text(const section::TemperatureField& field, const std::vector<Probe>& probes) {
  // A section with a length has its heat flow of the whole section, W.
  const bool solid = field.grid.dimension() == 3;
  std::string text = fmt::format(
      "steady state, environment 1 at {:g} °C and environment 2 at {:g} °C: heat flow {:.4g} W {} from side 1 to "
      "side 2\n",
      field.theta1_C, field.theta2_C, field.heat_flow_W_per_m,
      solid ? "through the whole section" : "per m of section length");
  for (const Probe& probe : probes) {
    const std::string along_z = solid ? fmt::format(", z {:g} m", probe.z_m) : std::string();
    // The z of the probe is handed over for a plane section as well, though the text leaves it out
    // there.
    text += fmt::format("  at x {:g} m, y {:g} m{}: {:.2f} °C\n", probe.x_m, probe.y_m, along_z,
                        section::temperature_at(field, probe.x_m, probe.y_m, probe.z_m));
  }
  return text;
}

// For another folder the command runs in a subshell, so the user's own shell stays where it is,
// and && keeps heatcap from starting if the folder cannot be entered. answers.txt is looked up
// after the cd, and so is a relative path to heatcap. The folder "my run" gives (cd 'my run' &&
// heatcap < answers.txt).
std::string heatcap_command(const std::string& out_dir, const std::string& heatcap) {
  if (out_dir == "." || out_dir.empty()) return shell_quoted(heatcap) + " < answers.txt";
  return "(cd " + shell_quoted(out_dir) + " && " + shell_quoted(heatcap) + " < answers.txt)";
}

}  // namespace heatcap::section_program
