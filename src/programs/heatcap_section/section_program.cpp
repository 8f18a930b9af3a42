/*
 * Carries a command line through to solved matrices in a folder, a console report and, where asked
 * for, a picture and an HTML report. The entry point parses the options, settles which process may
 * speak, and calls a wrapper that turns the run's Status into an exit status. The run itself goes
 * in a fixed order: read, check against the command line, plan the grid, solve, evaluate, collect
 * the files, write them, and only then print. Problems travel back as values, so an input rejected
 * on the way stops the run before its output folder is touched. A description of a junction leaves
 * this path early and is solved by its own program part.
 */
#include "programs/heatcap_section/section_program.h"

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

#include "characteristics/set_characteristics.h"
#include "files/file_set.h"
#include "files/whole_file.h"
#include "formats/answers.h"
#include "formats/folder_description.h"
#include "formats/matrix_file.h"
#include "formats/matrix_folder.h"
#include "formats/period_list.h"
#include "formats/period_match.h"
#include "formats/section_conductances.h"
#include "grid/cell_size_rule.h"
#include "grid/grid.h"
#include "html_report/html_report.h"
#include "programs/heatcap_section/cavity_texts.h"
#include "programs/heatcap_section/console_texts.h"
#include "programs/heatcap_section/folder_of_run.h"
#include "programs/heatcap_section/junction_program.h"
#include "programs/heatcap_section/options.h"
#include "programs/heatcap_section/outline_picture.h"
#include "programs/heatcap_section/process_share.h"
#include "programs/heatcap_section/report_input.h"
#include "programs/heatcap_section/slice_field.h"
#include "section/section_calculation.h"
#include "section/solution_checks.h"
#include "section_description/description_reader.h"
#include "section_description/junction_reader.h"
#include "solvers/solving_processes.h"
#include "svg/section_picture.h"
#include "svg/slice_picture.h"
#include "text/line_source.h"
#include "text/run_end.h"

namespace heatcap::section_program {
namespace {

namespace fs = std::filesystem;

/// Descriptions and period lists are text files of a few kB; the bound
/// keeps an endless input (a device, a link to /dev/zero) from exhausting memory.
constexpr std::size_t kMostInputBytes = std::size_t{64} << 20;

/// The whole file, or the reason it cannot be read.
Result<std::string> read_input(FileSystem& files, const std::string& path) {
  return read_whole_file(files, path, kMostInputBytes);
}

/// The periods of a period list file, read the way heatcap reads it.
Result<std::vector<long>> periods_from_file(FileSystem& files, const std::string& path) {
  Result<std::string> text = read_input(files, path);
  if (!text) return text.problem();
  StringLineSource source(std::move(text).value());
  CountedLineSource lines(source);
  // FILE:LINE: of the line a read stopped on, or of an entry.
  auto at = [&path](int line) { return fmt::format("{}:{}: ", path, std::max(line, 1)); };
  PeriodListLoad load;
  try {
    load = load_period_list(lines, kPeriodListName);
  } catch (const RunError& error) {
    // heatcap's own reader ends its runs this way; here it is a bad input.
    return bad_input(at(lines.line()) + "not a period list heatcap reads (" + error.message + ")");
  }
  // This has to be ruled out before the entries are used, since a list cut off at the maximum
  // would otherwise pass for a complete one.
  if (load.outcome == PeriodListLoad::Outcome::too_many_entries) {
    return bad_input(at(lines.line()) + "more than " + std::to_string(kMostPeriods) +
                     " periods, the steady state included");
  }
  // The entries keep their order and index, so entry k of this vector is also entry k of
  // load.list.lines. The fault lookup below depends on that: a fault at entry 2 is reported at
  // lines[2], while in an empty list entry 0 is not below size 0 and the last line read is taken.
  std::vector<long> periods;
  periods.reserve(static_cast<std::size_t>(load.list.count));
  for (int k = 0; k < load.list.count; ++k) periods.push_back(load.list.periods[static_cast<std::size_t>(k)]);
  if (const std::optional<PeriodListFault> fault = find_period_list_fault(periods)) {
    // An empty list has no entry to point at: its end is where the steady state is missing.
    const int line = fault->entry < periods.size() ? load.list.lines[fault->entry] : lines.line();
    return bad_input(at(line) + fault->message);
  }
  return periods;
}

/// The periods of the run: those of --periods-file, of --periods, or the
/// default list.
Result<std::vector<long>> periods_of_run(const SectionOptions& options, FileSystem& files) {
  // The file is looked at first, so it takes precedence over a list given directly. Only the
  // file's periods are checked here; the other two sources are returned as they are.
  if (!options.periods_file.empty()) return periods_from_file(files, options.periods_file);
  if (!options.periods_s.empty()) return options.periods_s;
  return default_periods();
}

// Text for a message: the first entry is skipped and the rest are turned from seconds into hours.
// {0, 3600, 86400} gives "1, 24 h", 5400 s would show as 1.5, and a list with one entry or none
// gives "none".
std::string periods_in_hours(const std::vector<long>& periods_s) {
  std::string text;
  for (std::size_t k = 1; k < periods_s.size(); ++k) {
    text += (k > 1 ? ", " : "") + fmt::format("{:g}", static_cast<double>(periods_s[k]) / 3600);
  }
  return text.empty() ? "none" : text + " h";
}

// Passes a plan of up to and including cell_limit cells. Beyond it, the message blames whatever
// set the cell size, so that the user knows what to change: the option, the line in the
// description, or neither.
Status check_grid_size(const std::string& file, const SectionOptions& options,
                       const section::SectionDescription& description, const section::GridPlan& plan,
                       std::size_t cell_limit) {
  if (plan.cells <= cell_limit) return {};
  const std::string what = fmt::format("a grid of {} cells", plan.cells);
  const std::string limit = fmt::format("more than the limit of {} cells", cell_limit);
  switch (plan.source) {
    case section::CellSource::command_line:
      return bad_input(fmt::format("--cell {} gives {}, {}", options.cell_text, what, limit));
    case section::CellSource::description:
      // Reading *description.cell_m relies on the plan naming the description as its source only
      // when the description gives a cell.
      return bad_input(
          located(file, bad_input_at(description.cell_position,
                                     fmt::format("a cell of {:g} m gives {}, {}", *description.cell_m, what, limit))));
    // With the cell chosen by rule there is no size to blame, so this case leaves the switch for
    // the message about the rectangles' edges.
    case section::CellSource::rule:
      break;
  }
  return bad_input(fmt::format("{}: the edges of the section's rectangles alone give {}, {}", file, what, limit));
}

// Starts from the outline's shapes and materials and lays the solved field over them. The grid
// lines and node temperatures must come from the same field, because a node's position is known
// only through its number on those lines.
svg::SectionPictureInput picture_of(const std::string& title, const section::SectionDescription& description,
                                    const section::SectionOutline& outline, const section::TemperatureField& field,
                                    const section::SurfaceResistances& surfaces) {
  svg::SectionPictureInput input = outline_picture(title, outline, description.materials);
  input.grid_x_m = field.grid.lines_m[section::kAlongAxis];
  input.grid_y_m = field.grid.lines_m[section::kThroughAxis];
  input.node_C = field.node_C;
  input.theta1_C = field.theta1_C;
  input.theta2_C = field.theta2_C;
  input.heat_flow_W_per_m = field.heat_flow_W_per_m;
  input.labels = cavity_labels(description);
  input.rs1_m2K_per_W = surfaces.side1_m2K_per_W;
  input.rs2_m2K_per_W = surfaces.side2_m2K_per_W;
  return input;
}

/// The picture of a three-dimensional section: three slices through the
/// lowest temperature of the warmer side's face, marked, the steady heat
/// flow (W, of the whole section) under the title.
svg::SlicePictureInput slices_of(const std::string& title, const section::TemperatureField& field,
                                 const std::optional<std::array<double, 3>>& slice_at) {
  svg::SlicePictureInput input = slice_picture_input(field.grid, field.node_C);
  input.title = title;
  input.environment_C = {field.theta1_C, field.theta2_C};
  // In three dimensions the value is the flow of the whole section in W, in spite of the per-metre
  // name of the member, hence the unit in this text.
  input.heat_flow_text = fmt::format("heat flow from side 1 {:.4g} W", field.heat_flow_W_per_m);
  // Equal temperatures count as side 1 being warmer. The face is then the first layer of nodes
  // through the thickness, index 0; for side 2 it is the last, so 11 nodes through the thickness
  // give index 10.
  const bool side1_warmer = field.theta1_C >= field.theta2_C;
  const section::Lattice nodes = field.grid.nodes();
  const std::size_t face = side1_warmer ? 0 : nodes.extent[section::kThroughAxis] - 1;
  std::optional<std::size_t> coldest;
  // Goes through all nodes and keeps the coldest on the chosen face. The strict comparison means
  // that among equal temperatures the lowest-numbered node stays, which makes the choice
  // repeatable.
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    if (nodes.point(k)[section::kThroughAxis] != face) continue;
    if (!coldest || field.node_C[k] < field.node_C[*coldest]) coldest = k;
  }
  // The dereference relies on the face having at least one node, which holds for every lattice
  // that is not empty.
  const section::LatticePoint at = nodes.point(*coldest);
  std::array<double, 3> point_m{};
  for (std::size_t axis = 0; axis < section::kAxes; ++axis) point_m[axis] = field.grid.lines_m[axis][at[axis]];
  // A point given by the user moves only the slices. The mark added next stays on the coldest
  // node, even where the slices no longer pass through it.
  input.point_m = slice_at.value_or(point_m);
  input.marks.push_back(
      {point_m[0], point_m[1], point_m[2], field.node_C[*coldest], side1_warmer ? "side 1" : "side 2"});
  return input;
}

/// The points of the command line in the section's dimensions: --slice-at
/// places the slices of a section with a length, and a --probe has as many
/// coordinates as the section has axes. Checked before anything is solved.
Status points_in_dimensions(const SectionOptions& options, const section::SectionDescription& description) {
  // The dimension decides both checks: slices need a section with a length, and the number of
  // coordinates of a probe must match exactly, so X,Y is refused for three dimensions just as
  // X,Y,Z is for two.
  const std::size_t dimension = description.dimension();
  if (dimension != 3 && options.slice_at) {
    return usage_problem(
        fmt::format("--slice-at: {} is a two-dimensional section, which --svg draws whole", options.file));
  }
  for (const Probe& probe : options.probes) {
    if (probe.coordinates == dimension) continue;
    return usage_problem(dimension == 3 ? fmt::format("--probe {}: {} is a three-dimensional section (it has a "
                                                      "length): give the point as X,Y,Z in m",
                                                      probe.text, options.file)
                                        : fmt::format("--probe {}: {} is a two-dimensional section: give the point "
                                                      "as X,Y in m",
                                                      probe.text, options.file));
  }
  return {};
}

/// Whether the probe lies in the section, its faces included.
bool inside(const Probe& probe, const section::SectionDescription& description) {
  // The bounds are inclusive, so a probe at x = 0 or x = width_m counts as inside. A coordinate
  // that is not a number fails every comparison and is outside. z is looked at only when the
  // section has three dimensions.
  const bool plane =
      probe.x_m >= 0 && probe.x_m <= description.width_m && probe.y_m >= 0 && probe.y_m <= description.thickness_m;
  return plane && (description.dimension() != 3 || (probe.z_m >= 0 && probe.z_m <= description.length_m));
}

/// The most cells of a wall section's grid: those of every solving
/// process where the solver shares the rows among them, else one's.
std::size_t cell_limit_of(const SectionOptions& options, const RunScale& scale) {
  if (!section::solves_rows(options.solver)) return scale.cells_per_process;
  // The rows are numbered by int (Eigen's and PETSc's default indices):
  // however many processes, a grid keeps its nodes well within them.
  constexpr std::size_t kMostCells = std::size_t{1} << 30;
  // Four processes may hold four times the cells of one, until the product reaches 2^30 =
  // 1,073,741,824. That is about half of what a 32-bit int can count, which leaves room for the
  // nodes, since a grid has one more node than cells along each axis.
  return std::min(kMostCells, scale.cells_per_process * static_cast<std::size_t>(scale.place.processes));
}

/// The run of a checked command line: the console text on `out` once the
/// files are written, or the problem that stopped it with nothing written.
/// A process other than the first stops once its share is solved.
Status run(const SectionOptions& options, const std::string& command, FileSystem& file_system, std::ostream& out,
           const std::string& heatcap, const RunScale& scale) {
  const std::string& file = options.file;
  // The callback borrows file_system and reads included files under the same size bound as the
  // description itself. It is called while the description is being read, further down.
  const section::DescriptionFiles includes{file,
                                           [&](const std::string& path) { return read_input(file_system, path); }};
  const Result<std::string> read_text = read_input(file_system, file);
  if (!read_text) return read_text.problem();
  const std::string& description_text = read_text.value();
  // A description with environments is a junction, solved on its own path.
  if (section::is_junction_description(description_text)) {
    // The periods are read before the junction is solved, so a bad list is reported without that
    // work. The console text comes back as a string and is printed only when the junction's run
    // has succeeded.
    const Result<std::vector<long>> junction_periods = periods_of_run(options, file_system);
    if (!junction_periods) return junction_periods.problem();
    Result<std::string> done = run_junction(options, description_text, *junction_periods, file_system, heatcap);
    if (!done) return done.problem();
    out << done.value();
    return {};
  }
  const Result<section::SectionDescription> read = section::read_description(description_text, includes);
  if (!read) return bad_input(located(file, read.problem()));
  const section::SectionDescription& description = read.value();

  // This must come before the test of whether probes lie inside: that test ignores z in a plane
  // section and uses it in three dimensions, so it means something only once the number of
  // coordinates is known to fit.
  if (Status points = points_in_dimensions(options, description); !points) return points;

  const Result<std::vector<long>> periods_read = periods_of_run(options, file_system);
  if (!periods_read) return periods_read.problem();
  const std::vector<long>& periods = periods_read.value();

  for (const Probe& probe : options.probes) {
    if (inside(probe, description)) continue;
    if (description.dimension() == 3) {
      return usage_problem(
          fmt::format("--probe {}: the point lies outside the section, 0 to {:g} m along x, 0 to {:g} m along y "
                      "and 0 to {:g} m along z",
                      probe.text, description.width_m, description.thickness_m, description.length_m));
    }
    return usage_problem(
        fmt::format("--probe {}: the point lies outside the section, 0 to {:g} m along x and 0 to {:g} m "
                    "along y",
                    probe.text, description.width_m, description.thickness_m));
  }
  // Without --declare the run takes 24 h if heatcap would find that period in the list, and 0
  // otherwise. The check that follows covers the chosen value in either case.
  const double declare_hours = options.declare_hours.value_or(heatcap_selects(24, periods) ? 24 : 0);
  if (!heatcap_selects(declare_hours, periods)) {
    return usage_problem(fmt::format("--declare {}: heatcap finds no period of {} h in the list (its periods: {})",
                                     options.declare_text, options.declare_text, periods_in_hours(periods)));
  }

  section::CalculationSettings settings;
  settings.periods_s.assign(periods.begin(), periods.end());
  settings.surfaces = {options.rs1_m2K_per_W, options.rs2_m2K_per_W};
  settings.surface_to_surface = options.surface_to_surface;
  settings.numeric = options.numeric;
  settings.cell_m = options.cell_m;
  settings.accuracy = options.accuracy;
  // The steady field is asked for only when a picture, a probe or the report will use it. Later
  // steps dereference results.field under these same conditions, so a new user of the field has to
  // be added here too.
  settings.temperature_field = !options.svg_file.empty() || !options.probes.empty() || !options.report_file.empty();
  settings.theta1_C = options.theta1_C;
  settings.theta2_C = options.theta2_C;
  settings.threads = options.threads;
  settings.solver = options.solver;
  settings.cell_limit = cell_limit_of(options, scale);

  // Takes the settings as filled so far, so the surfaces and the other options must be set before
  // this call. Its result is kept apart from the surfaces that the matrices are solved with.
  const Result<dynamic::SurfaceResistances> building = table_situation(options, description, settings);
  if (!building) return building.problem();

  if (const Status inputs = section::check_inputs(description, section::needs_grid(description, settings)); !inputs) {
    return bad_input(file + ": " + inputs.problem().message);
  }
  // The outline's band grid alone may be beyond the limit (thousands of
  // rectangles): refused before anything of its size is made.
  if (const std::size_t bands = section::outline_cell_count(description);
      section::needs_grid(description, settings) && bands > settings.cell_limit) {
    return bad_input(
        fmt::format("{}: the edges of the section's rectangles alone give a grid of {} cells, more than "
                    "the limit of {} cells",
                    file, bands, settings.cell_limit));
  }
  // The plan is made once and then shared by the preview, the size check, the solution and the
  // report, so that all of them speak of the same grid.
  const section::GridPlan plan = section::plan_grid(description, settings);
  // The preview leaves before the plan's size is checked, so a grid beyond the limit because of
  // its cell size can still be previewed. Only the band check above stops it.
  if (options.preview) return write_preview(file, options, description, plan, file_system, out);
  // A layered wall solved exactly needs no grid, so the limit on cells does not apply to it.
  if (section::needs_grid(description, settings)) {
    if (Status size = check_grid_size(file, options, description, plan, settings.cell_limit); !size) return size;
  }
  const Result<section::CalculationResults> solved = section::calculate(description, settings, plan);
  if (!solved) return bad_input(file + ": " + solved.problem().message);
  // The other processes may leave only after the solution, to which each contributes its share.
  // The checks, the evaluation and the files below are the first process's work alone.
  if (scale.place.rank != 0) return {};
  const section::CalculationResults& results = *solved;
  if (const Status checked = section::check_solution(description, settings, results); !checked) {
    return bad_input(file + ": " + checked.problem().message);
  }

  // The files of the run, all or none.
  const fs::path folder(options.out_dir);
  FileSet files;
  MatrixSet matrices;
  for (const section::PeriodResult& period : results.periods) {
    // The same 32-bit period is the entry's key and the source of its file name, which keeps the
    // two in step.
    const auto period_s = static_cast<std::int32_t>(period.period_s);
    matrices.entries.push_back(
        {period_s, matrix_file_name(period_s), section_conductances(period.solved, description.face_area_m2())});
  }
  add_matrix_folder(files, folder, matrices);
  // The matrices as heatcap-dyn reads them from the folder: the section's
  // face (its width, times its length in three dimensions) as the area,
  // with the resistances they were solved with.
  const characteristics::Situation situation{description.face_area_m2(), section::solved_surfaces(settings),
                                             building.value()};
  // The evaluation comes before anything is written, so matrices it refuses leave no folder
  // behind.
  const Result<characteristics::SetCharacteristics> summary = characteristics::evaluate_set(matrices, situation);
  if (!summary) return bad_input(file + ": " + summary.problem().message);
  Answers answers;
  answers.description = description_line(
      fs::path(file).filename().string() + ", matrices by heatcap-section " +
      (results.exact ? "(exact layers)"
                     : fmt::format("({} cells)", cells_text(results.cells_x, results.cells_y, results.cells_z,
                                                            description.dimension() == 3))));
  answers.result_name = result_name_for(file);
  answers.dimension = static_cast<int>(description.dimension());
  answers.length_m = description.length_m;
  answers.width_m = description.width_m;
  answers.thickness_m = description.thickness_m;
  answers.density_kg_per_m3 = section::mean_density_kg_per_m3(description, plan.outline);
  // The answers hold one resistance per side, so the two are averaged: 0.13 and 0.04 m2K/W give
  // 0.085. Matrices from surface to surface contain no surface resistance, hence 0. The notes
  // printed at the end are given the same value.
  answers.rs_m2K_per_W = options.surface_to_surface ? 0.0 : (options.rs1_m2K_per_W + options.rs2_m2K_per_W) / 2;
  answers.period_h = declare_hours;
  files.add(folder / "answers.txt", answers_text(answers));
  add_folder_description(
      files, folder,
      folder_of_run(file, description, settings, results, section::mean_density_kg_per_m3(description, plan.outline)));
  const std::string title = html_report::description_title(description_text, fs::path(file).filename().string());
  // The field drawn whole in the plane, as three slices with a length.
  std::optional<svg::SectionPictureInput> picture;
  // At most one of the two pictures is filled, by dimension, and neither without a field. The
  // picture file below takes the slices whenever the plane picture is empty, so it relies on a
  // requested field having been solved.
  std::optional<svg::SlicePictureInput> slices;
  if (results.field && description.dimension() == 2)
    picture = picture_of(title, description, plan.outline, *results.field, section::solved_surfaces(settings));
  if (results.field && description.dimension() == 3) slices = slices_of(title, *results.field, options.slice_at);
  if (!options.svg_file.empty()) {
    files.add(options.svg_file, picture ? svg::section_picture(*picture) : svg::slice_picture(*slices));
  }
  if (!options.report_file.empty()) {
    // The values are listed in the order of RunRecord's members, so a member added there in the
    // middle shifts them. The record points at locals of this function and is used only during the
    // call.
    files.add(options.report_file, report_text(options, {command, description_text, &description, &settings, &plan,
                                                         &results, &summary.value(), picture ? &*picture : nullptr,
                                                         slices ? &*slices : nullptr, declare_hours}));
  }

  // The folder is entered in the set like the files, and nothing reaches the disk until the set is
  // written as a whole on the next line. A failure there returns before any success is printed.
  files.make_folder(folder);
  if (Status written = file_system.write_set(files); !written) return written;

  out << heading_text(file, description, settings, results);
  out << cavity_table_text(description);
  // The cell really is unused only when the matrices are exact and no field was asked for, because
  // a field needs a grid. The option is tested first, so at most one of the two notes about a cell
  // appears.
  if (options.cell_m && results.exact && !settings.temperature_field) {
    out << fmt::format(
        "note: --cell {} is not used: a layered wall's matrices are exact; --numeric solves it on a "
        "grid of that cell\n",
        options.cell_text);
  } else if (description.cell_m && results.exact && !settings.temperature_field) {
    out << "note: "
        << located(file,
                   bad_input_at(description.cell_position,
                                fmt::format("the cell of {:g} m is not used: a layered wall's matrices are exact; "
                                            "--numeric solves it on a grid of that cell",
                                            *description.cell_m)))
        << "\n";
  }
  // Unlike the notes on the cell, this one does not depend on the field: accuracy concerns the
  // matrices, and exact ones are not refined even when a grid is made for a picture.
  if (options.accuracy && results.exact) {
    out << fmt::format(
        "note: --accuracy {} is not used: a layered wall's matrices are exact; --numeric solves it on a grid "
        "refined to that accuracy\n",
        options.accuracy_text);
  }
  out << "\n" << summary_text(summary.value(), building.value());
  if (!results.exact) out << "\n" << accuracy_text(results.accuracy, results.periods);
  if (options.convergence) {
    out << "\n";
    if (!results.exact) {
      out << element_errors_text(results.accuracy, results.periods);
    } else {
      out << "convergence: the layered wall's matrices are exact, there is no grid to refine; --numeric solves it on "
             "the grid to compare\n";
    }
  }
  // Probes being present is one of the reasons the field was requested, which is what this
  // dereference rests on.
  if (!options.probes.empty()) out << "\n" << probe_text(*results.field, options.probes);
  out << "\n";
  for (const std::string& note : situation_notes(options, description, settings, answers.rs_m2K_per_W)) {
    out << "note: " << note << "\n";
  }
  out << fmt::format("wrote {}, {} matrix files and {}{}\n", (folder / "PERIODS").string(), results.periods.size(),
                     (folder / "answers.txt").string(),
                     (options.svg_file.empty() ? "" : "; picture " + options.svg_file) +
                         (options.report_file.empty() ? "" : "; report " + options.report_file));
  out << "run heatcap on them: " << heatcap_command(options.out_dir, heatcap) << "\n";
  return {};
}

/// The run of a parsed command line to its exit status, its messages on
/// `out` and `err`.
int finished_run(const SectionOptions& options, int argc, const char* const* argv, FileSystem& files, std::ostream& out,
                 std::ostream& err, const std::string& heatcap, const RunScale& scale) {
  // Turns the outcome into a status: success is 0, a usage problem 2 with a hint at --help, any
  // other problem 1. Running out of memory is caught here and also ends as 1, since a large grid
  // is a matter of the input; other exceptions pass through.
  Status done;
  try {
    done = run(options, html_report::command_line(argc, argv), files, out, heatcap, scale);
  } catch (const std::bad_alloc&) {
    err << "heatcap-section: " << options.file
        << ": not enough memory: the memory ran out before the run was done; nothing is written\n";
    return kBadInput;
  }
  if (done) return kSuccess;
  if (done.problem().kind == Problem::Kind::usage) {
    err << "heatcap-section: " << done.problem().message << "\nRun heatcap-section --help for the options.\n";
    return kUsageError;
  }
  err << "heatcap-section: " << done.problem().message << "\n";
  return kBadInput;
}

}  // namespace

int run_section_program(int argc, const char* const* argv, FileSystem& files, std::ostream& out, std::ostream& err,
                        const std::string& heatcap) {
  // The scale's second member keeps its default, kCellLimit cells for each process.
  return run_section_program(argc, argv, files, out, err, heatcap, RunScale{launcher_place()});
}

int run_section_program(int argc, const char* const* argv, FileSystem& files, std::ostream& out, std::ostream& err,
                        const std::string& heatcap, const RunScale& scale) {
  // Under an MPI launcher every process runs the whole program and solves
  // its share of the system together with the others; only the first
  // writes the folder and speaks on the console.
  const bool first = scale.place.rank == 0;
  // A stream without a buffer discards whatever is written to it, so the code below can print
  // without asking which process it runs in.
  std::ostream nowhere(nullptr);
  std::ostream& console = first ? out : nowhere;
  std::ostream& errors = first ? err : nowhere;
  // Every process parses the same command line and comes to the same outcome, so the early returns
  // here need no agreement among them.
  const OptionsParse parse = parse_options(argc, argv);
  switch (parse.outcome) {
    case OptionsParse::Outcome::done:
      console << parse.text;
      return kSuccess;
    case OptionsParse::Outcome::usage_error:
      errors << "heatcap-section: " << parse.text << "\nRun heatcap-section --help for the options.\n";
      return kUsageError;
    case OptionsParse::Outcome::run:
      break;
  }
  // One process may use any solver. With four, a solver other than PETSc's ends in all four with
  // status 2 before any file is read, and the message appears once.
  if (scale.place.processes > 1 && parse.options.solver != section::SolverKind::petsc_krylov) {
    errors << fmt::format(
        "heatcap-section: under a launcher of {} processes only --solver petsc shares the section among them; "
        "every other solver would solve all of it in each process\nRun heatcap-section --help for the options.\n",
        scale.place.processes);
    return kUsageError;
  }
  ReadOnlyFiles read_only(files);
  // Only the first process gets the real file system; the others read the same inputs through the
  // wrapper.
  const int status =
      finished_run(parse.options, argc, argv, first ? files : read_only, console, errors, heatcap, scale);
  // The processes can end differently: the others return success once the system is solved, while
  // the first may still fail on a check or in writing. If the first then has 1 and the others 0,
  // all of them end with 1.
  return section::first_process_status(status);
}

// Looks for the program in this executable's own folder. On Linux /proc/self/exe links to the
// running file; if the link cannot be read, argv0 made absolute stands in for it, and a null argv0
// leaves the path empty.
std::string heatcap_beside(const char* argv0) {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error && argv0) self = fs::absolute(argv0, error);
  const fs::path beside = self.parent_path() / "heatcap";
  // The test for an empty path matters: without it the candidate would be the relative "heatcap",
  // and a file of that name in the working folder would be taken. A candidate that is missing or
  // not executable gives the bare name, left to the shell to find.
  if (!self.empty() && ::access(beside.c_str(), X_OK) == 0) return beside.string();
  return "heatcap";
}

}  // namespace heatcap::section_program
