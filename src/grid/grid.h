#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "grid/graded_band.h"
#include "grid/lattice.h"
#include "section_description/description.h"

namespace heatcap::section {

/// The lines that every grid of a section has, per axis: the two ends,
/// every layer edge and every rectangle edge, in m, increasing, and the
/// material of every band cell between them (numbered as a Lattice of the
/// bands), painted as the description says: the background, then the
/// rectangles in order.
struct SectionOutline {
  std::array<std::vector<double>, kAxes> lines_m;
  std::vector<int> material;

  /// The axes with lines: 2 for a section per metre of its length (no
  /// lines along z), 3 for one with a length.
  std::size_t dimension() const { return lines_m[kLengthAxis].empty() ? kPlaneAxes : kAxes; }
  /// The bands along an axis; one along an axis without lines.
  std::size_t bands(std::size_t axis) const { return lines_m[axis].empty() ? 1 : lines_m[axis].size() - 1; }
  Lattice band_cells() const {
    Lattice result;
    for (std::size_t axis = 0; axis < kAxes; ++axis) result.extent[axis] = bands(axis);
    return result;
  }
  int material_at(const LatticePoint& band) const { return material[band_cells().flat(band)]; }
};

/// The lines from 0 to `extent`, sorted, with lines closer than a
/// billionth of the extent to the one before (or to the extent) merged
/// into it: 0 and the extent always stay.
std::vector<double> merged_lines(std::vector<double> lines, double extent);

SectionOutline outline(const SectionDescription& description);

/// The number of band cells that outline() would make, counted from the
/// lines alone (no band grid is made); saturates far beyond any limit.
std::size_t outline_cell_count(const SectionDescription& description);

/// The density of the section averaged over its area (its volume in 3D), kg/m³.
double mean_density_kg_per_m3(const SectionDescription& description, const SectionOutline& outline);

/// How finely each band of the outline is divided: the largest cell edge in
/// m of every band, per axis (infinity: one cell), and how the cells grow
/// from the bands' edges (none: each band in equal cells).
struct GridSpacing {
  std::array<std::vector<double>, kAxes> cell_m;
  std::optional<Grading> grading = std::nullopt;
};

/// The same largest cell edge everywhere, in equal cells per band.
GridSpacing uniform_spacing(const SectionOutline& outline, double cell_m);

/// The same largest cell edge everywhere, the cells growing from every
/// band's edges as the grading says.
GridSpacing graded_spacing(const SectionOutline& outline, double cell_m, const Grading& grading);

/// The number of cells the spacing gives: each band divided into the fewest
/// equal cells no larger than its cell edge, or into its graded cells.
std::size_t cells_along(const std::vector<double>& lines_m, const std::vector<double>& cell_m,
                        const std::optional<Grading>& grading = std::nullopt);
std::size_t cell_count(const SectionOutline& outline, const GridSpacing& spacing);

/// A rectilinear grid of the section: its lines per axis (m, increasing,
/// from 0 to the section's extent along that axis) and the material of
/// every cell, numbered as the Lattice cells(). The grid's nodes are the
/// crossings of its lines.
struct Grid {
  std::array<std::vector<double>, kAxes> lines_m;
  std::vector<int> cell_material;
  std::vector<Material> materials;

  /// The axes with lines, as for the outline.
  std::size_t dimension() const { return lines_m[kLengthAxis].empty() ? kPlaneAxes : kAxes; }
  /// The cells and nodes along an axis; one of each along an axis without lines.
  std::size_t cells(std::size_t axis) const { return lines_m[axis].empty() ? 1 : lines_m[axis].size() - 1; }
  std::size_t nodes(std::size_t axis) const { return lines_m[axis].empty() ? 1 : lines_m[axis].size(); }
  std::size_t cell_count() const { return cells().size(); }
  std::size_t node_count() const { return nodes().size(); }
  Lattice nodes() const {
    Lattice result;
    for (std::size_t axis = 0; axis < kAxes; ++axis) result.extent[axis] = nodes(axis);
    return result;
  }
  Lattice cells() const {
    Lattice result;
    for (std::size_t axis = 0; axis < kAxes; ++axis) result.extent[axis] = cells(axis);
    return result;
  }
  const Material& material_at(const LatticePoint& cell) const {
    return materials[static_cast<std::size_t>(cell_material[cells().flat(cell)])];
  }
};

Grid build_grid(const SectionDescription& description, const SectionOutline& outline, const GridSpacing& spacing);

/// The grid with every cell halved along every axis it has.
Grid halved(const Grid& grid);

/// The grid with every cell halved through the section (along y) alone:
/// a layered wall's field does not vary along its surfaces.
Grid halved_through(const Grid& grid);

}  // namespace heatcap::section
