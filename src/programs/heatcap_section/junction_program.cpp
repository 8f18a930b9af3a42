/*
 * Takes a junction's text through to its result files and console text. The refused options, the
 * parsed description and the planned grid are checked first, so the costly solve starts only on
 * input that passed them. The solved flows then go three ways: into the csv texts, into the
 * optional picture and, for exactly two environments, into a matrix folder that heatcap can read.
 * Everything is gathered in one FileSet and handed over in a single write, and the console text is
 * built only after that write succeeded.
 */
#include "programs/heatcap_section/junction_program.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "files/file_set.h"
#include "flows_and_field/section_flows.h"
#include "formats/answers.h"
#include "formats/folder_description.h"
#include "formats/matrix_file.h"
#include "formats/matrix_folder.h"
#include "formats/period_match.h"
#include "formats/section_conductances.h"
#include "programs/heatcap_section/console_texts.h"
#include "programs/heatcap_section/folder_of_run.h"
#include "programs/heatcap_section/junction_texts.h"
#include "section/junction_calculation.h"
#include "section_description/junction_reader.h"
#include "svg/section_picture.h"

namespace heatcap::section_program {
namespace {

namespace fs = std::filesystem;

/// heatcap's folder of a junction of two environments: the matrices per m
/// of the first environment's faces, the equivalent thickness of the body
/// over that length, its mean density. A three-dimensional junction's
/// matrices are those of the whole model, W/K, its width the first
/// environment's face area over the junction's length.
void add_heatcap_folder(FileSet& files, const fs::path& folder, const std::string& file,
                        const section::JunctionDescription& d, const section::JunctionCheck& check,
                        const section::JunctionResults& results, double declare_hours) {
  // The first environment's face area is the one basis of the folder: the flows are divided by it
  // and it goes on to section_conductances as well. Both uses must keep the same area, or the
  // matrices no longer fit each other.
  const double area = check.face_area_m2[0];
  MatrixSet matrices;
  for (std::size_t t = 0; t < results.periods_s.size(); ++t) {
    const Eigen::MatrixXcd& f = results.flows[t];
    // The four elements are passed by position, column by column: (0,0), (1,0), (0,1), (1,1).
    // Writing them row by row would swap the two cross terms without any compile error.
    const section::SectionFlows flows{f(0, 0), f(1, 0), f(0, 1), f(1, 1)};
    // The periods are held as doubles but came from whole seconds in run_junction, so the cast
    // loses no fraction. The same integer makes the entry's period and its file name, which keeps
    // the two in step.
    const auto period_s = static_cast<std::int32_t>(results.periods_s[t]);
    matrices.entries.push_back(
        {period_s, matrix_file_name(period_s), section_conductances(section::admittance_per_m2(flows, area), area)});
  }
  add_matrix_folder(files, folder, matrices);
  const FolderDescription described = junction_folder_of_run(file, d, check, results.periods_s);
  add_folder_description(files, folder, described);
  Answers answers;
  // What heatcap prints of the folder: a junction, and what its width is;
  // the grid where the 60 characters leave room for it.
  const bool three_d = d.dimension() == 3;
  std::string what =
      three_d ? fmt::format("{}, 3D junction, faces to {}", fs::path(file).filename().string(), d.environments[0].name)
              : fmt::format("{}, junction per m of the faces to {}", fs::path(file).filename().string(),
                            d.environments[0].name);
  // The cell counts are built apart from the description so that they can be left out whole. With
  // corner.txt and an environment called inside, the plane text has 49 characters; " (40 x 30
  // cells)" adds 16, and 65 is over 60, so the grid is dropped. The sizes count bytes, so an
  // accented letter in UTF-8 takes more than one.
  std::string grid =
      fmt::format(" ({} x {}", results.grid.cells(section::kAlongAxis), results.grid.cells(section::kThroughAxis));
  if (three_d) grid += fmt::format(" x {}", results.grid.cells(section::kLengthAxis));
  grid += " cells)";
  if (what.size() + grid.size() <= 60) what += grid;
  answers.description = description_line(what);
  answers.result_name = result_name_for(file);
  answers.width_m = described.width_m;
  answers.dimension = described.dimension;
  answers.length_m = described.length_m;
  answers.thickness_m = described.thickness_m;
  answers.density_kg_per_m3 = described.mean_density_kg_per_m3;
  // heatcap takes one surface resistance for both sides: the mean of the two.
  answers.rs_m2K_per_W =
      (described.environments[0].included_rs_m2K_per_W + described.environments[1].included_rs_m2K_per_W) / 2;
  // This is the period run_junction settled on, which is 0 when --declare was not given and the
  // list has no 24 h.
  answers.period_h = declare_hours;
  files.add(folder / "answers.txt", answers_text(answers));
}

/// A wall's option that a junction does not use: refused where the run
/// would not give what it asks for, noted where the run gives it anyway.
struct WallOption {
  // The name is compared whole with the entries of options.given, and why completes a sentence
  // that begins with the name and a colon.
  const char* name;
  bool refused;
  const char* why;
};

constexpr const char* kOwnResistances = "a junction takes its surface resistances from its boundary statements";
// Each option stands here once. The scan in junction_option_notes does not stop at a match, so a
// second entry for a noted option would print its note twice. Options missing from the table pass
// without a word.
constexpr WallOption kWallOptions[] = {
    {"--rs", true, kOwnResistances},
    {"--rs1", true, kOwnResistances},
    {"--rs2", true, kOwnResistances},
    {"--surface-to-surface", true,
     "a junction takes its surface resistances from its boundary statements (RS 0 holds a face at its "
     "environment's temperature)"},
    {"--situation", true,
     "a junction's matrices hold for the surface resistances of its boundary statements alone; give the building "
     "situation's resistances there"},
    {"--temperatures", true, "a junction takes its temperatures from its environment statements"},
    {"--probe", true,
     "a junction gives its surface temperatures in surface.csv and its field in the --svg picture; --probe reads "
     "a wall's field"},
    {"--report", true,
     "a junction has no HTML report; its results are in coupling.csv, psi.csv (chi.csv in three dimensions) and "
     "surface.csv"},
    {"--preview", true, "a junction is not previewed; a run with --svg draws it with its results"},
    {"--numeric", false, "a junction is always solved on its grid"},
    {"--convergence", false,
     "a junction's grid is always halved until its estimated error is within the target, and the grids are "
     "printed"},
};

/// The notes of the wall options given to a junction, or the usage problem
/// of the first that it refuses.
Result<std::vector<std::string>> junction_option_notes(const std::vector<std::string>& given) {
  // The options are taken in the order of the given list, so with several refused ones the first
  // given is reported, and notes gathered before it are discarded with the return.
  std::vector<std::string> notes;
  for (const std::string& name : given) {
    for (const WallOption& option : kWallOptions) {
      if (name != option.name) continue;
      if (option.refused) return usage_problem(fmt::format("{}: {}", name, option.why));
      notes.push_back(fmt::format("{} is not used: {}", name, option.why));
    }
  }
  return notes;
}

}  // namespace

Result<std::string> run_junction(const SectionOptions& options, const std::string& text,
                                 const std::vector<long>& periods_s, FileSystem& file_system,
                                 const std::string& heatcap) {
  const std::string& file = options.file;
  // The options are judged before the text is parsed: a refused option is reported as a usage
  // problem even if the description has errors too.
  const Result<std::vector<std::string>> notes = junction_option_notes(options.given);
  if (!notes) return notes.problem();
  const Result<section::JunctionDescription> read = section::read_junction_description(text);
  if (!read) return bad_input(located(file, read.problem()));
  const section::JunctionDescription& d = read.value();
  if (options.slice_at && d.dimension() == 2) {
    return usage_problem(fmt::format("--slice-at: {} is a two-dimensional junction, which --svg draws whole", file));
  }

  section::JunctionSettings settings;
  // The whole seconds become doubles here, in the same order, and the results are later read by
  // that order: element 0 is printed as the steady state.
  settings.periods_s.assign(periods_s.begin(), periods_s.end());
  settings.cell_m = options.cell_m;
  settings.threads = options.threads;
  if (options.solver == section::SolverKind::petsc_krylov) {
    return usage_problem("--solver petsc: a junction is solved within one process; give lu, rom, amg or auto");
  }
  settings.solver = options.solver;
  // Without an accuracy option the tolerance that JunctionSettings starts with stays in force.
  if (options.accuracy) settings.coefficient_tolerance = *options.accuracy;
  // The plan gives the cell count and the geometry check before any equation is solved. The same
  // plan is passed to calculate_junction below, so what was checked is what gets solved.
  const section::JunctionPlan plan = section::plan_junction(d, settings);
  if (plan.check.error) return bad_input(located(file, *plan.check.error));
  // The limit is applied to the halved grid, because the error estimate needs at least that one
  // halving. With a halving factor of 4, a grid of 300000 cells counts as 1200000, so it is
  // refused under a limit of 1000000 although it would fit by itself.
  if (plan.cells * plan.halving_factor > plan.cell_limit) {
    const std::string what =
        fmt::format("a grid of {} cells, whose halving for the error estimate has {}, more than the limit of {} cells",
                    plan.cells, plan.halving_factor * plan.cells, plan.cell_limit);
    // The message names whoever set the cell size: the command line, the description at the
    // position of its cell statement, or, in the last case, the drawing, whose edges already need
    // too many cells.
    if (plan.source == section::CellSource::command_line)
      return bad_input(fmt::format("--cell {} gives {}", options.cell_text, what));
    if (plan.source == section::CellSource::description) {
      return bad_input(
          located(file, bad_input_at(d.cell_position, fmt::format("a cell of {:g} m gives {}", *d.cell_m, what))));
    }
    return bad_input(fmt::format("{}: the drawing's edges alone give {}", file, what));
  }
  const bool two = d.environments.size() == 2;
  if (!two && options.declare_hours) {
    return usage_problem(fmt::format(
        "--declare {}: a junction of {} environments has no answers.txt; heatcap's folder is written for a junction "
        "of two",
        options.declare_text, d.environments.size()));
  }
  // An explicit --declare wins. Otherwise 24 h is taken if heatcap would find it in the list, and
  // 0 if not. The value then passes the same lookup below, and this is settled before the solve so
  // that a wrong period costs no computing time.
  const double declare_hours = options.declare_hours.value_or(heatcap_selects(24, periods_s) ? 24 : 0);
  if (two && !heatcap_selects(declare_hours, periods_s)) {
    return usage_problem(fmt::format("--declare {}: heatcap finds no period of {} h in the list", options.declare_text,
                                     options.declare_text));
  }

  const Result<section::JunctionResults> solved = section::calculate_junction(d, settings, plan);
  if (!solved) {
    return bad_input(file + ": the junction's system of equations cannot be solved: " + solved.problem().message);
  }
  const section::JunctionResults& results = *solved;
  for (const Eigen::MatrixXcd& f : results.flows) {
    // A NaN or infinity in either the real or the imaginary part stops the run here, before any
    // file has been put together.
    if (!f.allFinite()) {
      return bad_input(file +
                       ": the calculation gave numbers that are not finite; the materials' properties are out "
                       "of any usable range");
    }
  }

  const fs::path folder(options.out_dir);
  FileSet files;
  files.add(folder / "coupling.csv", coupling_csv(d, results));
  const char* psi_file = d.dimension() == 3 ? "chi.csv" : "psi.csv";
  if (!results.psi.empty()) files.add(folder / psi_file, psi_csv(d, results));
  files.add(folder / "surface.csv", surface_csv(d, results));
  if (two) add_heatcap_folder(files, folder, file, d, plan.check, results, declare_hours);
  // A plane junction is drawn whole, a three-dimensional one as three slices.
  const bool picture = !options.svg_file.empty();
  // The picture goes to the path given for it, not into the output folder, but it belongs to the
  // same set of files.
  if (picture) {
    files.add(options.svg_file, d.dimension() == 2
                                    ? svg::section_picture(junction_picture(file, d, plan.check, results))
                                    : svg::slice_picture(junction_slices(file, d, results, options.slice_at)));
  }
  files.make_folder(folder);
  if (const Status written = file_system.write_set(files); !written) return written.problem();

  std::string console = junction_text(file, d, results);
  console += "\n";
  for (const std::string& note : notes.value()) console += "note: " + note + "\n";
  // The list of files follows the conditions under which they were added above; a new output file
  // needs its condition in both places.
  console += "wrote " + (folder / "coupling.csv").string() + (results.psi.empty() ? "" : std::string(", ") + psi_file) +
             ", surface.csv" +
             (two ? fmt::format(", PERIODS, {} matrix files and answers.txt", results.periods_s.size()) : "") +
             (picture ? "; picture " + options.svg_file : "") + "\n";
  if (two) console += "run heatcap on them: " + heatcap_command(options.out_dir, heatcap) + "\n";
  return console;
}

}  // namespace heatcap::section_program
