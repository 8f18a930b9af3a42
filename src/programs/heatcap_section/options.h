#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "dynamic/surface_resistances.h"
#include "solvers/solver_factory.h"

namespace heatcap::section_program {

/// A point of the section given with --probe, in m: X,Y in the plane,
/// X,Y,Z in a section with a length.
struct Probe {
  double x_m = 0, y_m = 0, z_m = 0;
  /// The coordinates written, 2 or 3; the description's dimension decides
  /// whether they are the right number.
  std::size_t coordinates = 2;
  std::string text;  // as written
};

/// The command line of heatcap-section, checked for form; what depends on
/// the description (a probe inside the section, a declared period in the
/// list) is checked once it is read.
struct SectionOptions {
  std::string file;
  std::string out_dir = ".";
  double rs1_m2K_per_W = 0.13, rs2_m2K_per_W = 0.13;
  /// The building situation of the table (--situation R1,R2), when given.
  std::optional<dynamic::SurfaceResistances> situation;
  std::string situation_text;
  /// Period lengths in whole seconds from --periods, or empty.
  std::vector<long> periods_s;
  std::string periods_file;
  std::optional<double> cell_m;
  std::string cell_text;
  bool numeric = false;
  bool surface_to_surface = false;
  /// The period answers.txt selects, h, when --declare gives one; without
  /// it, 24 h if the list has that period, else 0 (all periods).
  std::optional<double> declare_hours;
  std::string declare_text;
  std::string svg_file;
  /// --slice-at: the point, m, that the slices of a three-dimensional
  /// section's picture pass through (without it, its coldest surface point
  /// on the warm side).
  std::optional<std::array<double, 3>> slice_at;
  /// The HTML report of the run, or empty.
  std::string report_file;
  double theta1_C = 20, theta2_C = 0;
  std::vector<Probe> probes;
  /// Print the estimated error of every matrix element, period by period.
  bool convergence = false;
  /// --accuracy: refine the grid, a given cell's too, until every estimated
  /// error is within this fraction of the largest element of its matrix.
  std::optional<double> accuracy;
  std::string accuracy_text;
  unsigned threads = 0;
  /// Draw the section and its grid to --svg and print its summary, without
  /// solving it.
  bool preview = false;
  /// --solver: lu, rom, amg, petsc or auto (the reduced-order model for two-dimensional grids where it is built).
  section::SolverKind solver = section::SolverKind::automatic;
  /// The options given, by their long names ("--rs"), each once in the
  /// order first given: a junction refuses or notes those it does not use.
  std::vector<std::string> given;
};

/// What the command line asks for.
struct OptionsParse {
  enum class Outcome { run, done, usage_error } outcome = Outcome::run;
  SectionOptions options;
  /// The text for standard output when done (--help, --version), or the
  /// message of a usage error (without the program's name).
  std::string text;
};

OptionsParse parse_options(int argc, const char* const* argv);

/// The periods of --periods from their text, or the reason they are refused.
struct PeriodsParse {
  std::vector<long> periods_s;
  std::string error;
};
PeriodsParse parse_periods(const std::string& text, const std::string& option);

/// The default periods: the steady state, 1 h to 1 week.
std::vector<long> default_periods();

}  // namespace heatcap::section_program
