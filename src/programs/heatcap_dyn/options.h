#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "characteristics/set_characteristics.h"

namespace heatcap::dyn {

/// What the command line asks for.
struct Options {
  std::filesystem::path folder = ".";
  /// Where the result files go; empty: into the folder.
  std::filesystem::path out;
  int dimension = 2;
  double width_m = 0;
  /// The section length of a three-dimensional calculation; 1 m otherwise.
  double length_m = 1;
  /// What the matrices include: by default environment to environment with
  /// 0.13 m²·K/W on both sides, as heatcap-section writes them.
  dynamic::SurfaceResistances included{0.13, 0.13};
  /// The building situation: inside and outside of an external wall.
  dynamic::SurfaceResistances building{0.13, 0.04};
  bool decimal_comma = false;
  /// The HTML report of the run, or empty.
  std::filesystem::path report;
  /// Accept moving surface resistances into or out of the matrices of a
  /// two-dimensional section (an approximation that is otherwise refused).
  bool approximate_rs = false;
  /// Which of the values above the command line gave: the others come from
  /// the folder's folder.json where it has one.
  struct Given {
    bool dimension = false, width = false, length = false, included = false, rs1 = false, rs2 = false;
  } given;
};

/// The command line read: options to run with, or the help or version text
/// already written to `out`, or a usage error already written to `err`.
struct CommandLine {
  enum class Outcome { run, answered, usage_error } outcome = Outcome::run;
  Options options;
};

/// Reads the command line with CLI11: unknown options, missing or surplus
/// values, values that are not numbers, --dim other than 2 or 3, --length
/// without --dim 3 (or --dim 3 without it) and --included-rs together with
/// --surface-to-surface are usage errors; the message, after the program's
/// name, goes to `err`.
CommandLine read_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

/// Whether numbers that the command line holds are fit for the physics: a
/// width and length greater than 0 m and at most kMostSize_m, resistances
/// of 0 m²·K/W or more, all finite. The message for the first that is not,
/// or an empty text.
std::string bad_value(const Options& options);

/// A section wider or longer than this is one given in mm or cm, m.
inline constexpr double kMostSize_m = 20;

}  // namespace heatcap::dyn
