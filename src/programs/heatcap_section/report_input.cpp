/*
 * Gathers the results of a run into one SectionReport and returns the HTML page made from it. The
 * record's description, settings, results, plan and characteristics must be set, since they are
 * used without a test. run.slices chooses the picture: with slices the field in the results is
 * needed, without them run.picture. The heading and the verdict on accuracy are cut out of the
 * console's texts, so that page and console say the same.
 */
#include "programs/heatcap_section/report_input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "html_report/html_report.h"
#include "programs/heatcap_section/console_texts.h"
#include "svg/section_picture.h"
#include "svg/slice_picture.h"

namespace heatcap::section_program {

std::string report_text(const SectionOptions& options, const RunRecord& run) {
  html_report::SectionReport report;
  report.description_file = options.file;
  report.title =
      html_report::description_title(run.description_text, std::filesystem::path(options.file).filename().string());
  report.description_text = run.description_text;
  const std::string heading = heading_text(options.file, *run.description, *run.settings, *run.results);
  // "a\nb\n" gives the lines "a" and "b": after the last newline start equals the size, so no
  // empty line follows. Without a final newline, substr takes the rest.
  for (std::size_t start = 0; start < heading.size();) {
    const std::size_t end = heading.find('\n', start);
    report.solved_lines.push_back(heading.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (run.slices != nullptr) {
    // A section with a length: its slices; the picture of the plane holds
    // the environments, the surface resistances and the heat flow alone.
    const section::SectionDescription& d = *run.description;
    report.solid = html_report::SolidSection{d.width_m, d.thickness_m, d.length_m, *run.slices};
    report.picture.theta1_C = run.results->field->theta1_C;
    report.picture.theta2_C = run.results->field->theta2_C;
    report.picture.heat_flow_W_per_m = run.results->field->heat_flow_W_per_m;
    const section::SurfaceResistances solved = section::solved_surfaces(*run.settings);
    report.picture.rs1_m2K_per_W = solved.side1_m2K_per_W;
    report.picture.rs2_m2K_per_W = solved.side2_m2K_per_W;
    report.picture_svg = svg::slice_picture(*run.slices);
  } else {
    report.picture = *run.picture;
    report.picture_svg = svg::section_picture(*run.picture);
  }
  report.characteristics = *run.characteristics;
  report.surfaces = run.settings->surfaces;
  report.surface_to_surface = options.surface_to_surface;
  report.declared_hours = run.declared_hours;
  report.command = run.command;

  html_report::Accuracy& accuracy = report.accuracy;
  accuracy.exact = run.results->exact;
  accuracy.cells_x = run.results->cells_x;
  accuracy.cells_y = run.results->cells_y;
  if (run.description->dimension() == 3) accuracy.cells_z = run.results->cells_z;
  // The source is asked first, so a cell size that did not come from the rule counts as given even
  // if the budget limited it too.
  if (run.plan->source != section::CellSource::rule) {
    accuracy.cells = html_report::Accuracy::Cells::given;
  } else if (run.plan->limited_by_budget) {
    accuracy.cells = html_report::Accuracy::Cells::rule_limited_by_budget;
  }
  const section::GridAccuracy& estimate = run.results->accuracy;
  // Two grids are needed for a comparison, and with fewer the index size() - 2 would wrap around.
  if (!run.results->exact && estimate.grids.size() >= 2) {
    // The last two grids of the refinement and the estimated errors.
    const section::GridLevel& coarser = estimate.grids[estimate.grids.size() - 2];
    const section::GridLevel& finer = estimate.grids.back();
    html_report::ConvergenceCheck& figures = accuracy.convergence.emplace();
    figures.cells = coarser.cells_x * coarser.cells_y * coarser.cells_z;
    figures.halved_cells = finer.cells_x * finer.cells_y * finer.cells_z;
    // Stops at the shorter list, so that each period entered has its error beside it.
    for (std::size_t k = 0; k < run.results->periods.size() && k < estimate.relative_error.size(); ++k) {
      figures.period_s.push_back(run.results->periods[k].period_s);
      const std::array<double, 3>& errors = estimate.relative_error[k];
      figures.largest_change.push_back(std::max({errors[0], errors[1], errors[2]}));
    }
    figures.balance_error = coarser.balance_error;
    figures.halved_balance_error = finer.balance_error;
    // The console's verdict, its first letter raised for a sentence of its own.
    const std::string text = accuracy_text(estimate, run.results->periods);
    // The search pattern is 11 characters long with its newline, hence at + 11. The end is sought
    // from at + 1, past that newline: "\naccuracy: reached\n" gives "reached", then "Reached".
    const std::size_t at = text.find("\naccuracy: ");
    if (at != std::string::npos) {
      figures.verdict = text.substr(at + 11, text.find('\n', at + 1) - (at + 11));
      figures.verdict[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(figures.verdict[0])));
    }
  }
  return html_report::section_report(report);
}

}  // namespace heatcap::section_program
