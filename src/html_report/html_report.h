#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "characteristics/set_characteristics.h"
#include "dynamic/surface_resistances.h"
#include "svg/section_picture.h"
#include "svg/slice_picture.h"

namespace heatcap::html_report {

/// The title of a section description: the text of its first comment line
/// (a line that holds only a comment) without a comma or semicolon that
/// runs on to the next line, or `file_name` when it has none.
std::string description_title(const std::string& description_text, const std::string& file_name);

/// The command line as a shell reads it back: each argument quoted where
/// it holds anything but letters, digits and _-./+,:=.
std::string command_line(int argc, const char* const* argv);

/// The lowest and highest steady temperature on one face of a section, °C,
/// and where along the face they are, m: x, and z on the face of a section
/// with a length (0 in the plane).
struct SurfaceExtremes {
  double lowest_C = 0, lowest_at_m = 0;
  double highest_C = 0, highest_at_m = 0;
  double lowest_at_z_m = 0, highest_at_z_m = 0;
};

/// Both faces from the picture's temperature field: side 1 is the grid's
/// first row of nodes, side 2 its last.
struct SurfaceTemperatures {
  SurfaceExtremes side1, side2;
};
SurfaceTemperatures surface_temperatures(const svg::SectionPictureInput& field);
/// Both faces of a section with a length from its slice picture's field:
/// side 1 is the grid's plane of nodes y = 0, side 2 its last.
SurfaceTemperatures surface_temperatures(const svg::SlicePictureInput& field);

/// The estimate of the grid's error: the last two grids of its
/// refinement, each with every cell of the one before halved.
struct ConvergenceCheck {
  std::size_t cells = 0, halved_cells = 0;
  /// Per period of the list (0 for the steady state), s, and the largest
  /// estimated error of a matrix element there, relative to the largest
  /// element of its matrix.
  std::vector<double> period_s;
  std::vector<double> largest_change;
  double balance_error = 0, halved_balance_error = 0;
  /// Whether the target was reached, or what stopped the refinement, in words.
  std::string verdict;
};

/// How the matrices were made, for the estimate of their accuracy.
struct Accuracy {
  /// The layered wall's closed form: exact.
  bool exact = false;
  /// Where the cell size came from: the cell-size rule (within its error
  /// bound), the rule made coarser to keep within the cell budget, or a
  /// `cell` statement or --cell.
  enum class Cells { rule, rule_limited_by_budget, given } cells = Cells::rule;
  /// The grid's cells along x, y and, in a section with a length, z (0 in the plane).
  std::size_t cells_x = 0, cells_y = 0, cells_z = 0;
  std::optional<ConvergenceCheck> convergence;
};

/// What a section with a length adds to its report: its length, and its
/// steady field as the three slices draw it (searched for the surface
/// temperatures); its picture is theirs.
struct SolidSection {
  double width_m = 0, thickness_m = 0, length_m = 0;
  svg::SlicePictureInput slices;
};

/// What the report of a heatcap-section run shows.
struct SectionReport {
  std::string title;
  std::string description_file;
  std::string description_text;
  /// How the section was read and solved, a line each (the console's heading).
  std::vector<std::string> solved_lines;
  /// The section and its steady field (drawn into the report and searched
  /// for the surface temperatures); of a section with a length, its
  /// environments, surface resistances and heat flow alone.
  svg::SectionPictureInput picture;
  std::string picture_svg;
  std::optional<SolidSection> solid;
  characteristics::SetCharacteristics characteristics;
  /// The building situation of the table.
  dynamic::SurfaceResistances surfaces;
  /// Matrices written from surface to surface (without the resistances).
  bool surface_to_surface = false;
  /// The period answers.txt selects, h; 0 for all periods.
  double declared_hours = 24;
  Accuracy accuracy;
  std::string command;
};

/// The report as one HTML page that needs no other file.
std::string section_report(const SectionReport& report);

/// What the report of a heatcap-dyn run shows.
struct FolderReport {
  std::string title;
  std::string folder;
  double width_m = 0, length_m = 1;
  int dimension = 2;
  dynamic::SurfaceResistances included, building;
  characteristics::SetCharacteristics characteristics;
  std::string chart_svg;
  std::string command;
};

std::string folder_report(const FolderReport& report);

}  // namespace heatcap::html_report
