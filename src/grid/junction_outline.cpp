/*
 * Turns a junction's drawing into the lines and band materials that the gridding needs, and leaves
 * the gridding itself to build_grid. The edges of paints and boundary segments are gathered per
 * axis and merged into lines; the paints are then laid over the band cells in their given order,
 * so a later one wins where two overlap. The outline passed to junction_grid must come from the
 * same description, since its material numbers index that description's materials.
 */
#include "grid/junction_outline.h"

#include <algorithm>
#include <array>
#include <utility>

namespace heatcap::section {
namespace {

/// The first and last edge along each axis of a rectangle or a segment, m.
template <typename Drawn>
std::array<std::pair<double, double>, kAxes> edges_m(const Drawn& d) {
  return {std::pair{d.x0_m, d.x1_m}, std::pair{d.y0_m, d.y1_m}, std::pair{d.z0_m, d.z1_m}};
}

}  // namespace

SectionOutline junction_outline(const JunctionDescription& description) {
  std::array<std::vector<double>, kAxes> lines;
  const std::size_t dimension = description.dimension();
  auto add_edges = [&lines, dimension](const auto& drawn) {
    const auto edges = edges_m(drawn);
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      lines[axis].insert(lines[axis].end(), {edges[axis].first, edges[axis].second});
    }
  };
  for (const JunctionPaint& p : description.paints) add_edges(p);
  for (const JunctionBoundary& b : description.boundaries) add_edges(b);
  SectionOutline outline;
  const std::array<double, kAxes> extent_m = {description.width_m, description.height_m, description.length_m};
  for (std::size_t axis = 0; axis < dimension; ++axis) {
    outline.lines_m[axis] = merged_lines(std::move(lines[axis]), extent_m[axis]);
  }
  const Lattice bands = outline.band_cells();
  outline.material.assign(bands.size(), description.fill.value_or(JunctionPaint::kVoid));
  for (const JunctionPaint& p : description.paints) {
    const auto edges = edges_m(p);
    for (std::size_t k = 0; k < bands.size(); ++k) {
      const LatticePoint band = bands.point(k);
      bool inside = true;
      for (std::size_t axis = 0; axis < dimension && inside; ++axis) {
        const std::vector<double>& l = outline.lines_m[axis];
        // Testing the middle of a band keeps the result clear of the tiny shifts that merging
        // lines can cause. With lines at 0, 0.2 and 0.5 m, a paint from 0.2 to 0.5 m misses the
        // middle 0.1 and takes 0.35.
        const double middle = (l[band[axis]] + l[band[axis] + 1]) / 2;
        inside = middle > edges[axis].first && middle < edges[axis].second;
      }
      if (inside) outline.material[k] = p.material;
    }
  }
  return outline;
}

Grid junction_grid(const JunctionDescription& description, const SectionOutline& outline, const GridSpacing& spacing) {
  // The grid's division of the bands is that of a section's; only the
  // materials are taken from the description.
  SectionDescription materials;
  materials.materials = description.materials;
  return build_grid(materials, outline, spacing);
}

}  // namespace heatcap::section
