#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "svg/section_picture.h"

namespace heatcap::svg {

/// A marked point of a three-dimensional section, m: the lowest surface
/// temperature of an environment, say.
struct SliceMark {
  double x_m = 0, y_m = 0, z_m = 0;
  double theta_C = 0;
  std::string environment;
};

/// What the picture of a three-dimensional section shows, as plain values:
/// the grid's lines per axis (m, increasing; x along the surfaces, y
/// through the section from side 1, z the second direction along the
/// surfaces or a junction's vertical), the steady temperature of every
/// node, °C (node (i, j, k) at (k · y lines + j) · x lines + i; NaN outside
/// a junction's body), and the material of every cell, numbered likewise
/// (−1 outside the body).
struct SlicePictureInput {
  std::string title;
  std::array<std::vector<double>, 3> lines_m;
  std::vector<double> node_C;
  std::vector<int> cell_material;
  std::vector<PictureMaterial> materials;
  /// The point the three slices pass through, m; without one, the lowest
  /// marked temperature's point, or the section's middle if none is marked.
  std::optional<std::array<double, 3>> point_m;
  /// The environments' temperatures: the colour scale runs from the lowest
  /// to the highest.
  std::vector<double> environment_C;
  /// Marked points; each is drawn in the slices it lies in or next to.
  std::vector<SliceMark> marks;
  /// A line under the title: the heat flow between the environments.
  std::string heat_flow_text;
  /// The lines of the grid a run solves, per axis, m: drawn over the
  /// materials of a preview, a picture without node temperatures (whose
  /// lines_m and cell_material are then those of the section's outline).
  std::array<std::vector<double>, 3> grid_lines_m;
};

/// A slice of the field: the plane through the point's coordinate along
/// the `normal` axis, its lines across and down (x and y for z, z and y for
/// x, x and z for y), the field on its nodes (node (p, q) at q · across
/// lines + p), linear between the two node planes either side of the
/// coordinate, NaN where a node used has none (no field for a preview), and
/// the material of the cells it cuts.
struct Slice {
  std::size_t across_axis = 0, down_axis = 1;
  std::vector<double> across_m, down_m;
  std::vector<double> node_C;
  std::vector<int> cell_material;
};
Slice slice_of(const SlicePictureInput& input, std::size_t normal, double coordinate_m);

/// The point the slices pass through: the input's, or the lowest mark's,
/// or the middle; within the section.
std::array<double, 3> slice_point(const SlicePictureInput& input);

/// The SVG picture: the slices z = z0 (x across, y down, side 1 at the
/// top), x = x0 (z across, y down) beside it and y = y0 (x across, z down)
/// under it, to one scale where they fit and each to its own otherwise;
/// in each, the temperature field as colour bands with labelled isotherms
/// between the environments' temperatures, the materials lightly hatched
/// and outlined, the lines of the other two slices and the marks in or
/// next to it. A preview (no node temperatures) shows in each slice the
/// materials in colour and hatched, with the grid's lines, and no scale.
std::string slice_picture(const SlicePictureInput& input);

}  // namespace heatcap::svg
