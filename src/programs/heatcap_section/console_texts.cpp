#include "programs/heatcap_section/console_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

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

std::string shell_quoted(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == '/' || c == '+' || c == ',' || c == ':' || c == '=';
  });
  if (plain) return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string period_hours(double period_s) {
  if (period_s == 0) return "steady";
  return fmt::format("{:g}", period_s / 3600);
}

std::string heading_text(const std::string& file, const section::SectionDescription& description,
                         const section::CalculationSettings& settings, const section::CalculationResults& results) {
  std::string text;
  const std::string size = fmt::format("{:g} m wide and {:g} m thick", description.width_m, description.thickness_m);
  if (description.layered()) {
    const std::size_t layers = description.background_layers().size();
    text += fmt::format("{}: a layered wall of {} layer{}, {}", file, layers, layers == 1 ? "" : "s", size);
  } else {
    text += fmt::format("{}: a two-dimensional section of {} rectangle{}, {}", file, description.rectangles.size(),
                        description.rectangles.size() == 1 ? "" : "s", size);
  }
  if (results.exact) {
    text += "; exact transfer matrices\n";
  } else {
    text += fmt::format("; grid of {} x {} cells\n", results.cells_x, results.cells_y);
  }
  const section::SurfaceResistances& rs = settings.surfaces;
  text += fmt::format("surface resistances {:g} m²K/W (side 1) and {:g} m²K/W (side 2); the matrices {}\n",
                      rs.side1_m2K_per_W, rs.side2_m2K_per_W,
                      settings.surface_to_surface ? "are from surface to surface, without them"
                                                  : "are from environment to environment, with them");
  return text;
}

std::string summary_text(const characteristics::SetCharacteristics& set,
                         const characteristics::SurfaceResistances& building) {
  std::string text = characteristics::situation_line(building) + characteristics::u_line(set);
  if (!set.periods.empty()) text += characteristics::console_text(set, kSummaryColumns);
  return text;
}

std::string convergence_text(const section::ConvergenceReport& report,
                             const std::vector<section::PeriodResult>& periods) {
  std::string text = fmt::format(
      "convergence: the grid of {} cells against the one with every cell halved, {} x {} = {} cells\n"
      "  period   largest relative change of an element\n",
      report.cells, report.cells_x, report.cells_y, report.halved_cells);
  for (std::size_t k = 0; k < periods.size(); ++k) {
    text += fmt::format("{:>8}   {:.2e}", period_hours(periods[k].period_s), report.largest_change[k]);
    if (periods[k].period_s == 0) {
      text += fmt::format("   energy balance {:.1e}, halved grid {:.1e}", report.balance_error,
                          report.halved_balance_error);
    }
    text += "\n";
  }
  return text;
}

std::string probe_text(const section::TemperatureField& field, const std::vector<Probe>& probes) {
  std::string text = fmt::format(
      "steady state, environment 1 at {:g} °C and environment 2 at {:g} °C: heat flow {:.4g} W per m of section "
      "length from side 1 to side 2\n",
      field.theta1_C, field.theta2_C, field.heat_flow_W_per_m);
  for (const Probe& probe : probes) {
    text += fmt::format("  at x {:g} m, y {:g} m: {:.2f} °C\n", probe.x_m, probe.y_m,
                        section::temperature_at(field, probe.x_m, probe.y_m));
  }
  return text;
}

std::string heatcap_command(const std::string& out_dir, const std::string& heatcap) {
  if (out_dir == "." || out_dir.empty()) return shell_quoted(heatcap) + " < answers.txt";
  return "(cd " + shell_quoted(out_dir) + " && " + shell_quoted(heatcap) + " < answers.txt)";
}

}  // namespace heatcap::section_program
