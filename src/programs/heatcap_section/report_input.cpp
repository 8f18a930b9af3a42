#include "programs/heatcap_section/report_input.h"

#include <filesystem>

#include "html_report/html_report.h"
#include "programs/heatcap_section/console_texts.h"
#include "svg/section_picture.h"

namespace heatcap::section_program {

std::string report_text(const SectionOptions& options, const RunRecord& run) {
  html_report::SectionReport report;
  report.description_file = options.file;
  report.title =
      html_report::description_title(run.description_text, std::filesystem::path(options.file).filename().string());
  report.description_text = run.description_text;
  const std::string heading = heading_text(options.file, *run.description, *run.settings, *run.results);
  for (std::size_t start = 0; start < heading.size();) {
    const std::size_t end = heading.find('\n', start);
    report.solved_lines.push_back(heading.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  report.picture = *run.picture;
  report.picture_svg = svg::section_picture(*run.picture);
  report.characteristics = *run.characteristics;
  report.surfaces = run.settings->surfaces;
  report.surface_to_surface = options.surface_to_surface;
  report.declared_hours = run.declared_hours;
  report.command = run.command;

  html_report::Accuracy& accuracy = report.accuracy;
  accuracy.exact = run.results->exact;
  accuracy.cells_x = run.results->cells_x;
  accuracy.cells_y = run.results->cells_y;
  if (run.plan->source != section::CellSource::rule) {
    accuracy.cells = html_report::Accuracy::Cells::given;
  } else if (run.plan->limited_by_budget) {
    accuracy.cells = html_report::Accuracy::Cells::rule_limited_by_budget;
  }
  if (run.results->convergence) {
    const section::ConvergenceReport& check = *run.results->convergence;
    html_report::ConvergenceCheck& figures = accuracy.convergence.emplace();
    figures.cells = check.cells;
    figures.halved_cells = check.halved_cells;
    for (const section::PeriodResult& period : run.results->periods) figures.period_s.push_back(period.period_s);
    figures.largest_change = check.largest_change;
    figures.balance_error = check.balance_error;
    figures.halved_balance_error = check.halved_balance_error;
  }
  return html_report::section_report(report);
}

}  // namespace heatcap::section_program
