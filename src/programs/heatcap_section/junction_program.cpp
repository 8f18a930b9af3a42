#include "programs/heatcap_section/junction_program.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "files/file_set.h"
#include "flows_and_field/section_flows.h"
#include "formats/answers.h"
#include "formats/matrix_file.h"
#include "formats/matrix_folder.h"
#include "formats/period_match.h"
#include "formats/section_conductances.h"
#include "programs/heatcap_section/console_texts.h"
#include "programs/heatcap_section/junction_texts.h"
#include "section/junction_calculation.h"
#include "section_description/junction_reader.h"
#include "svg/section_picture.h"

namespace heatcap::section_program {
namespace {

namespace fs = std::filesystem;

/// heatcap's folder of a junction of two environments: the matrices per m
/// of the first environment's faces, the equivalent thickness of the body
/// over that length, its mean density.
void add_heatcap_folder(FileSet& files, const fs::path& folder, const std::string& file,
                        const section::JunctionDescription& d, const section::JunctionCheck& check,
                        const section::JunctionResults& results, double declare_hours) {
  const double width = check.face_length_m[0];
  MatrixSet matrices;
  for (std::size_t t = 0; t < results.periods_s.size(); ++t) {
    const Eigen::MatrixXcd& f = results.flows[t];
    const section::SectionFlows flows{f(0, 0), f(1, 0), f(0, 1), f(1, 1)};
    const auto period_s = static_cast<std::int32_t>(results.periods_s[t]);
    matrices.entries.push_back(
        {period_s, matrix_file_name(period_s), section_conductances(section::admittance_per_m2(flows, width), width)});
  }
  add_matrix_folder(files, folder, matrices);
  double rs[2] = {0, 0};
  for (const section::JunctionBoundary& b : d.boundaries) {
    if (b.environment < 2 && rs[b.environment] == 0) rs[b.environment] = b.rs_m2K_per_W;
  }
  Answers answers;
  answers.description = description_line(fs::path(file).filename().string() + ", junction by heatcap-section (" +
                                         fmt::format("{} x {} cells)", results.grid.cells_x(), results.grid.cells_y()));
  answers.result_name = result_name_for(file);
  answers.width_m = width;
  answers.thickness_m = check.body_area_m2 / width;
  answers.density_kg_per_m3 = check.body_mass_kg / check.body_area_m2;
  answers.rs_m2K_per_W = (rs[0] + rs[1]) / 2;
  answers.period_h = declare_hours;
  files.add(folder / "answers.txt", answers_text(answers));
}

}  // namespace

Result<std::string> run_junction(const SectionOptions& options, const std::string& text,
                                 const std::vector<long>& periods_s, const std::string& heatcap) {
  const std::string& file = options.file;
  const section::JunctionRead read = section::read_junction_description(text);
  if (!read.description) return bad_input(section::located(file, read.error));
  const section::JunctionDescription& d = *read.description;

  section::JunctionSettings settings;
  settings.periods_s.assign(periods_s.begin(), periods_s.end());
  settings.cell_m = options.cell_m;
  settings.threads = options.threads;
  const section::JunctionPlan plan = section::plan_junction(d, settings);
  if (plan.check.error) return bad_input(section::located(file, *plan.check.error));
  if (plan.cells * 4 > settings.cell_limit) {
    const std::string what = fmt::format(
        "a grid of {} cells, and {} halved for its error estimate, more than the "
        "limit of {} cells",
        plan.cells, 4 * plan.cells, settings.cell_limit);
    if (plan.source == section::CellSource::command_line)
      return bad_input(fmt::format("--cell {} gives {}", options.cell_text, what));
    if (plan.source == section::CellSource::description) {
      return bad_input(
          section::located(file, {d.cell_position, fmt::format("a cell of {:g} m gives {}", *d.cell_m, what)}));
    }
    return bad_input(fmt::format("{}: the drawing's edges alone give {}", file, what));
  }
  const bool two = d.environments.size() == 2;
  const double declare_hours = options.declare_hours.value_or(heatcap_selects(24, periods_s) ? 24 : 0);
  if (two && !heatcap_selects(declare_hours, periods_s)) {
    return usage_problem(fmt::format("--declare {}: heatcap finds no period of {} h in the list", options.declare_text,
                                     options.declare_text));
  }

  const section::JunctionResults results = section::calculate_junction(d, settings, plan);
  if (!results.failure.empty()) {
    return bad_input(file + ": the junction's system of equations cannot be solved: " + results.failure);
  }
  for (const Eigen::MatrixXcd& f : results.flows) {
    if (!f.allFinite()) {
      return bad_input(file +
                       ": the calculation gave numbers that are not finite; the materials' properties are out "
                       "of any usable range");
    }
  }

  const fs::path folder(options.out_dir);
  FileSet files;
  files.add(folder / "coupling.csv", coupling_csv(d, results));
  if (!results.psi.empty()) files.add(folder / "psi.csv", psi_csv(d, results));
  files.add(folder / "surface.csv", surface_csv(d, results));
  if (two) add_heatcap_folder(files, folder, file, d, plan.check, results, declare_hours);
  if (!options.svg_file.empty())
    files.add(options.svg_file, svg::section_picture(junction_picture(file, d, plan.check, results)));
  files.make_folder(folder);
  if (const Status written = files.commit(); !written) return written.problem();

  std::string console = junction_text(file, d, results);
  console += "\nwrote " + (folder / "coupling.csv").string() + (results.psi.empty() ? "" : ", psi.csv") +
             ", surface.csv" +
             (two ? fmt::format(", PERIODS, {} matrix files and answers.txt", results.periods_s.size()) : "") +
             (options.svg_file.empty() ? "" : "; picture " + options.svg_file) + "\n";
  if (two) console += "run heatcap on them: " + heatcap_command(options.out_dir, heatcap) + "\n";
  return console;
}

}  // namespace heatcap::section_program
