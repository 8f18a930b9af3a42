#pragma once

#include <cstddef>
#include <vector>

#include "grid/lattice.h"
#include "section_description/description.h"

namespace heatcap::section {

/// The lines that every grid of a section has: the two ends, every layer
/// edge and every rectangle edge (x along the surfaces, y through the
/// section), in m, increasing, and the material of every band cell between
/// them (band cell (i, j) at j · (x lines − 1) + i), painted as the
/// description says: the background, then the rectangles in order.
struct SectionOutline {
  std::vector<double> x_m, y_m;
  std::vector<int> material;

  std::size_t bands_x() const { return x_m.size() - 1; }
  std::size_t bands_y() const { return y_m.size() - 1; }
  int material_at(std::size_t i, std::size_t j) const { return material[j * bands_x() + i]; }
};

/// The lines from 0 to `extent`, sorted, with lines closer than a
/// billionth of the extent to the one before (or to the extent) merged
/// into it: 0 and the extent always stay.
std::vector<double> merged_lines(std::vector<double> lines, double extent);

SectionOutline outline(const SectionDescription& description);

/// The number of band cells that outline() would make, counted from the
/// lines alone (no band grid is made); saturates far beyond any limit.
std::size_t outline_cell_count(const SectionDescription& description);

/// The density of the section averaged over its area, kg/m³.
double mean_density_kg_per_m3(const SectionDescription& description, const SectionOutline& outline);

/// How finely each band of the outline is divided: the largest cell edge in
/// m of every band along x and along y (infinity: one cell).
struct GridSpacing {
  std::vector<double> x_cell_m, y_cell_m;
};

/// The same largest cell edge everywhere.
GridSpacing uniform_spacing(const SectionOutline& outline, double cell_m);

/// The number of cells the spacing gives: each band divided into the fewest
/// equal cells no larger than its cell edge.
std::size_t cells_along(const std::vector<double>& lines_m, const std::vector<double>& cell_m);
std::size_t cell_count(const SectionOutline& outline, const GridSpacing& spacing);

/// A rectilinear grid of the section: lines in x and y (m, increasing, from
/// 0 to the width and to the thickness) and the material of every cell
/// (cell (i, j) between x lines i, i + 1 and y lines j, j + 1 at
/// j · cells_x + i). The grid's nodes are the crossings of its lines.
struct Grid {
  std::vector<double> x_m, y_m;
  std::vector<int> cell_material;
  std::vector<Material> materials;

  std::size_t cells_x() const { return x_m.size() - 1; }
  std::size_t cells_y() const { return y_m.size() - 1; }
  std::size_t cell_count() const { return cells_x() * cells_y(); }
  std::size_t nodes_x() const { return x_m.size(); }
  std::size_t nodes_y() const { return y_m.size(); }
  std::size_t node_count() const { return nodes_x() * nodes_y(); }
  /// The lines along an axis (0: x, 1: y).
  const std::vector<double>& lines_m(std::size_t axis) const { return axis == 0 ? x_m : y_m; }
  Lattice nodes() const { return {{nodes_x(), nodes_y()}}; }
  Lattice cells() const { return {{cells_x(), cells_y()}}; }
  const Material& material_at(std::size_t i, std::size_t j) const {
    return materials[static_cast<std::size_t>(cell_material[j * cells_x() + i])];
  }
};

Grid build_grid(const SectionDescription& description, const SectionOutline& outline, const GridSpacing& spacing);

/// The grid with every cell halved in both directions.
Grid halved(const Grid& grid);

/// The grid with every cell halved through the section (along y) alone:
/// a layered wall's field does not vary along its surfaces.
Grid halved_through(const Grid& grid);

}  // namespace heatcap::section
