#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "dynamic/surface_resistances.h"
#include "files/file_set.h"
#include "files/file_system.h"

namespace heatcap {

/// The name of the file beside PERIODS that says what a folder of matrix
/// files holds.
inline constexpr const char* kFolderDescriptionName = "folder.json";

/// The version of folder.json this build writes and the newest it reads.
inline constexpr int kFolderDescriptionVersion = 1;

/// How the matrices of a folder were made. Moving surface resistances into
/// or out of a matrix is exact for a layered wall only (its surfaces are
/// isothermal whatever the resistances); a two-dimensional section's matrix
/// belongs to the resistances it was solved with.
enum class SectionKind {
  layered_exact,           // the layers' transfer matrices
  layered_grid,            // a layered wall solved on the grid
  two_dimensional_grid,    // a section of rectangles solved on the grid
  three_dimensional_grid,  // a section of boxes (one with a length) solved on the grid
  junction_grid,           // a junction's drawing solved on the grid, per m of its first environment's faces
};

/// One environment of the component and what its matrices include of it.
struct FolderEnvironment {
  std::string name;  // "side 1"
  std::string face;  // where it meets the section: "y = 0"
  /// The surface resistance between the face and the environment that the
  /// matrices include, m²·K/W; 0 holds the face at the environment's
  /// temperature.
  double included_rs_m2K_per_W = 0;
};

/// One grid that the matrices' refinement solved.
struct FolderGrid {
  long cells_x = 0, cells_y = 0;
  /// The steady U it gave, W/(m²·K).
  double u_W_per_m2K = 0;
  /// The cells along z of a three-dimensional grid; 0 for a grid of the
  /// plane, whose folder.json has no "cells_z".
  long cells_z = 0;
};

/// The estimated discretisation error of matrices solved on a grid.
struct FolderAccuracy {
  /// The target: every element's estimated error within this fraction of
  /// the largest element of its matrix.
  double target = 0;
  bool within_target = false;
  /// What ended the grids: "within-target", "given-grid" (the grid of a
  /// given cell, halved once for its error), "cell-limit" or "memory".
  std::string stopped_by;
  /// The cells of the halving the cell limit or the memory did not allow, else 0.
  long next_cells = 0;
  /// The largest estimated error of an element relative to the largest
  /// element of its matrix, over every period; infinity where none was estimated.
  double largest_relative_error = 0;
  /// U's estimated error, W/(m²·K), and the order observed on the last
  /// three grids (0 when not observed).
  double u_error_W_per_m2K = 0;
  double observed_order = 0;
  std::vector<FolderGrid> grids;
  /// The grid of `grids` whose matrices the folder holds.
  long written_grid = 0;
};

/// What a folder of matrix files holds, written beside them by the program
/// that made them.
struct FolderDescription {
  int version = kFolderDescriptionVersion;
  std::string program;  // "heatcap-section"
  std::string program_version;
  /// The description file as it was given, and its title (the file's name
  /// where the description has none).
  std::string description_file;
  std::string title;
  int dimension = 2;
  double width_m = 0;
  /// The length of the calculated section: 1 m in two dimensions.
  double length_m = 1;
  double thickness_m = 0;
  double mean_density_kg_per_m3 = 0;
  SectionKind kind = SectionKind::layered_exact;
  std::vector<long> periods_s;
  /// The environments in the order of the matrices' rows: a wall's two sides.
  std::vector<FolderEnvironment> environments;
  /// Matrices solved on a grid: their estimated error; none for a closed form.
  std::optional<FolderAccuracy> accuracy;

  /// The surface resistances of the two sides that the matrices include.
  dynamic::SurfaceResistances included() const;
};

/// The sign convention and unit every folder.json states: flows counted out
/// of the component into each environment, for the whole section.
inline constexpr const char* kFlowsCounted = "out of the component, into the environment";
inline constexpr const char* kMatrixUnit = "W/K of the whole section";

/// The words folder.json uses for a kind of section.
std::string_view section_kind_name(SectionKind kind);

/// The JSON text of a description, two-space indented, ending with a newline.
std::string folder_description_text(const FolderDescription& description);

/// Reads a folder.json text; `source` names it in messages. A text that is
/// not JSON, lacks a field, holds a field of the wrong kind, a newer version,
/// another sign convention or values unfit for the physics is a problem.
Result<FolderDescription> parse_folder_description(std::string_view text, const std::string& source);

/// The description of `folder`, none when the folder has no folder.json
/// (matrices from elsewhere), or the problem of one that cannot be used.
Result<std::optional<FolderDescription>> read_folder_description(FileSystem& files,
                                                                 const std::filesystem::path& folder);

/// Adds folder.json to the set of files that holds the folder's matrices.
void add_folder_description(FileSet& files, const std::filesystem::path& folder, const FolderDescription& description);

}  // namespace heatcap
