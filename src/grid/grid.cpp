/*
 * Turns a section description into a grid of cells with one material each. outline() cuts each
 * axis into bands at the edges of layers and rectangles and gives each band its material; a
 * GridSpacing then sets the cell sizes, and build_grid() divides the bands and copies their
 * materials to the cells. No cell crosses a band edge, which is why one material per cell is
 * enough. The counting functions follow the same rules without building cells, so a spacing can be
 * measured first. halved() and halved_through() refine a finished grid without going back to the
 * outline.
 */
#include "grid/grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

namespace heatcap::section {

std::vector<double> merged_lines(std::vector<double> lines, double extent) {
  const double tolerance = 1e-9 * extent;
  std::sort(lines.begin(), lines.end());
  std::vector<double> result;
  result.push_back(0);
  for (const double line : lines) {
    if (line - result.back() > tolerance && extent - line > tolerance) result.push_back(line);
  }
  result.push_back(extent);
  return result;
}

namespace {

/// The first and one past the last band whose middle lies in (from, to).
/// The middles increase with the band: two binary searches.
std::pair<std::size_t, std::size_t> bands_between(const std::vector<double>& lines, double from, double to) {
  const std::size_t bands = lines.size() - 1;
  auto middle = [&](std::size_t k) { return (lines[k] + lines[k + 1]) / 2; };
  auto first_where = [&](auto&& holds) {
    std::size_t low = 0, high = bands;
    while (low < high) {
      const std::size_t mid = low + (high - low) / 2;
      if (holds(middle(mid))) {
        high = mid;
      } else {
        low = mid + 1;
      }
    }
    return low;
  };
  const std::size_t first = first_where([&](double m) { return m > from; });
  const std::size_t last = first_where([&](double m) { return m >= to; });
  // An empty range comes back as two equal indices, because the caller subtracts them as unsigned
  // numbers.
  if (first >= last) return {bands, bands};
  return {first, last};
}

/// The section's extent along each axis, m.
/// (The length is 0 in a two-dimensional section, which has no lines along z.)
std::array<double, kAxes> extent_m(const SectionDescription& description) {
  return {description.width_m, description.thickness_m, description.length_m};
}

/// A rectangle's first and last edge along each axis, m.
std::array<std::pair<double, double>, kAxes> edges_m(const Rectangle& r) {
  return {std::pair{r.x0_m, r.x1_m}, std::pair{r.y0_m, r.y1_m}, std::pair{r.z0_m, r.z1_m}};
}

/// The lines of the outline per axis, before any band is painted.
std::array<std::vector<double>, kAxes> outline_lines(const SectionDescription& description,
                                                     std::vector<double>& layer_tops) {
  std::array<std::vector<double>, kAxes> lines;
  const std::size_t dimension = description.dimension();
  double top = 0;
  for (const Layer& layer : description.background_layers()) {
    top += layer.thickness_m;
    // The tops are kept unmerged and unclipped, since outline() uses their positions as layer
    // indices.
    layer_tops.push_back(top);
    lines[kThroughAxis].push_back(std::min(top, description.thickness_m));
  }
  for (const Rectangle& r : description.rectangles) {
    const auto edges = edges_m(r);
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      lines[axis].insert(lines[axis].end(), {edges[axis].first, edges[axis].second});
    }
  }
  const auto extent = extent_m(description);
  for (std::size_t axis = 0; axis < dimension; ++axis) lines[axis] = merged_lines(std::move(lines[axis]), extent[axis]);
  return lines;
}

/// A count of cells that saturates far beyond any limit, and never overflows.
std::size_t saturated_product(const std::array<std::size_t, kAxes>& counts) {
  std::size_t product = 1;
  for (const std::size_t n : counts) {
    // Dividing the limit by n tests for overflow before the multiplication.
    if (n > 0 && product > SIZE_MAX / 4 / n) return SIZE_MAX / 4;
    product *= n;
  }
  return product;
}

// The fewest equal cells of at most cell_m: 0.1 m at 0.03 m gives a ratio of 3.33 and so 4 cells.
// An infinite cell size gives one cell, and the negated tests keep NaN out of the conversion to an
// integer.
std::size_t cells_in_band(double length_m, double cell_m) {
  const double ratio = length_m / cell_m;
  // A band a hair longer than a whole number of cells keeps that number.
  if (!(ratio > 1)) return 1;
  if (!(ratio < 1e9)) return 1000000000;
  return static_cast<std::size_t>(std::ceil(ratio * (1 - 1e-9)));
}

/// The band's own lines: its divisions and, for each new cell, its band.
void divide(const std::vector<double>& bands, const std::vector<double>& cell_m, const std::optional<Grading>& grading,
            std::vector<double>& lines, std::vector<std::size_t>& band_of_cell) {
  lines.assign(1, bands.front());
  band_of_cell.clear();
  for (std::size_t k = 0; k + 1 < bands.size(); ++k) {
    if (grading) {
      const std::vector<double> band = graded_band_lines(bands[k], bands[k + 1], cell_m[k], *grading);
      // The band's first line is already there as the end of the band before it.
      lines.insert(lines.end(), band.begin() + 1, band.end());
      band_of_cell.insert(band_of_cell.end(), band.size() - 1, k);
      continue;
    }
    const std::size_t n = cells_in_band(bands[k + 1] - bands[k], cell_m[k]);
    for (std::size_t c = 1; c <= n; ++c) {
      // The last line is copied and not computed, so that rounding cannot move a band edge.
      lines.push_back(c == n ? bands[k + 1]
                             : bands[k] + (bands[k + 1] - bands[k]) * static_cast<double>(c) / static_cast<double>(n));
      band_of_cell.push_back(k);
    }
  }
}

}  // namespace

std::size_t outline_cell_count(const SectionDescription& description) {
  std::vector<double> layer_tops;
  const auto lines = outline_lines(description, layer_tops);
  std::array<std::size_t, kAxes> bands{};
  // An axis without lines, z in two dimensions, counts as one band so that it leaves the product
  // unchanged.
  for (std::size_t axis = 0; axis < kAxes; ++axis) bands[axis] = lines[axis].empty() ? 1 : lines[axis].size() - 1;
  return saturated_product(bands);
}

SectionOutline outline(const SectionDescription& description) {
  const std::vector<Layer> layers = description.background_layers();
  std::vector<double> layer_tops;
  SectionOutline result;
  result.lines_m = outline_lines(description, layer_tops);

  // The layers run along the surfaces: each band through the section is
  // one layer over its whole length.
  const Lattice bands = result.band_cells();
  const std::vector<double>& through = result.lines_m[kThroughAxis];
  result.material.resize(bands.size());
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const std::size_t j = bands.point(k)[kThroughAxis];
    const double middle = (through[j] + through[j + 1]) / 2;
    // The number of tops at or below the middle is the layer's index: tops 0.1 and 0.3 with a
    // middle of 0.2 give 1. A middle beyond the last top falls to the last layer.
    const auto layer = std::upper_bound(layer_tops.begin(), layer_tops.end(), middle) - layer_tops.begin();
    result.material[k] = layers[std::min<std::size_t>(static_cast<std::size_t>(layer), layers.size() - 1)].material;
  }
  // Rectangles are painted over the layers in their given order, so where two overlap the later
  // one wins.
  for (const Rectangle& r : description.rectangles) {
    const auto edges = edges_m(r);
    LatticePoint first{};
    Lattice box;
    for (std::size_t axis = 0; axis < result.dimension(); ++axis) {
      const auto [from, to] = bands_between(result.lines_m[axis], edges[axis].first, edges[axis].second);
      first[axis] = from;
      box.extent[axis] = to - from;
    }
    for (std::size_t k = 0; k < box.size(); ++k) {
      LatticePoint band = box.point(k);
      // The box counts from its own corner; adding first turns its points into bands of the whole
      // outline.
      for (std::size_t axis = 0; axis < result.dimension(); ++axis) band[axis] += first[axis];
      result.material[bands.flat(band)] = r.material;
    }
  }
  return result;
}

// Adds up density times size over the bands and divides by the section's size. Only the section's
// own axes enter, since the length of 0 in two dimensions would make the divisor 0.
double mean_density_kg_per_m3(const SectionDescription& description, const SectionOutline& outline) {
  double mass = 0;
  const Lattice bands = outline.band_cells();
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const LatticePoint band = bands.point(k);
    double band_mass = description.materials[static_cast<std::size_t>(outline.material[k])].density_kg_per_m3;
    for (std::size_t axis = 0; axis < outline.dimension(); ++axis) {
      const std::vector<double>& lines = outline.lines_m[axis];
      band_mass *= lines[band[axis] + 1] - lines[band[axis]];
    }
    mass += band_mass;
  }
  double area = 1;
  const auto extent = extent_m(description);
  for (std::size_t axis = 0; axis < outline.dimension(); ++axis) area *= extent[axis];
  return mass / area;
}

GridSpacing uniform_spacing(const SectionOutline& outline, double cell_m) {
  GridSpacing spacing;
  for (std::size_t axis = 0; axis < outline.dimension(); ++axis)
    spacing.cell_m[axis].assign(outline.bands(axis), cell_m);
  return spacing;
}

GridSpacing graded_spacing(const SectionOutline& outline, double cell_m, const Grading& grading) {
  GridSpacing spacing = uniform_spacing(outline, cell_m);
  spacing.grading = grading;
  return spacing;
}

// Must use the same band rules as divide(), or the count would differ from the grid that
// build_grid() makes.
std::size_t cells_along(const std::vector<double>& lines_m, const std::vector<double>& cell_m,
                        const std::optional<Grading>& grading) {
  std::size_t count = 0;
  for (std::size_t k = 0; k + 1 < lines_m.size(); ++k) {
    const double length = lines_m[k + 1] - lines_m[k];
    count += grading ? graded_band_cells(length, cell_m[k], *grading) : cells_in_band(length, cell_m[k]);
  }
  return count;
}

std::size_t cell_count(const SectionOutline& outline, const GridSpacing& spacing) {
  std::array<std::size_t, kAxes> cells{1, 1, 1};
  for (std::size_t axis = 0; axis < outline.dimension(); ++axis)
    cells[axis] = cells_along(outline.lines_m[axis], spacing.cell_m[axis], spacing.grading);
  return saturated_product(cells);
}

Grid build_grid(const SectionDescription& description, const SectionOutline& outline, const GridSpacing& spacing) {
  Grid grid;
  grid.materials = description.materials;
  std::array<std::vector<std::size_t>, kAxes> band_of_cell;
  const std::size_t dimension = outline.dimension();
  for (std::size_t axis = 0; axis < dimension; ++axis) {
    divide(outline.lines_m[axis], spacing.cell_m[axis], spacing.grading, grid.lines_m[axis], band_of_cell[axis]);
  }
  const Lattice cells = grid.cells();
  grid.cell_material.resize(cells.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    LatticePoint band = cells.point(k);
    // Each axis is mapped by itself, from the cell's index to the index of the band that holds it;
    // the bands together pick the material.
    for (std::size_t axis = 0; axis < dimension; ++axis) band[axis] = band_of_cell[axis][band[axis]];
    grid.cell_material[k] = outline.material_at(band);
  }
  return grid;
}

namespace {

/// The grid with every cell halved through the section, and along the
/// surfaces too if `along`.
Grid halved_along(const Grid& grid, bool along) {
  // Each old line stays and the middle of its cell follows it, so 0, 1, 3 becomes 0, 0.5, 1, 2, 3.
  auto split = [](const std::vector<double>& lines) {
    std::vector<double> result;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
      result.insert(result.end(), {lines[k], (lines[k] + lines[k + 1]) / 2});
    result.push_back(lines.back());
    return result;
  };
  Grid result;
  result.materials = grid.materials;
  std::array<std::size_t, kAxes> factor{1, 1, 1};
  for (std::size_t axis = 0; axis < grid.dimension(); ++axis) {
    const bool split_here = along || axis == kThroughAxis;
    result.lines_m[axis] = split_here ? split(grid.lines_m[axis]) : grid.lines_m[axis];
    factor[axis] = split_here ? 2 : 1;
  }
  const Lattice cells = result.cells(), coarse = grid.cells();
  result.cell_material.resize(cells.size());
  for (std::size_t k = 0; k < cells.size(); ++k) {
    LatticePoint cell = cells.point(k);
    // Integer division finds the parent: along a halved axis cells 6 and 7 both lie in old cell 3,
    // and a factor of 1 leaves the index as it is.
    for (std::size_t axis = 0; axis < grid.dimension(); ++axis) cell[axis] /= factor[axis];
    result.cell_material[k] = grid.cell_material[coarse.flat(cell)];
  }
  return result;
}

}  // namespace

Grid halved(const Grid& grid) { return halved_along(grid, true); }

Grid halved_through(const Grid& grid) { return halved_along(grid, false); }

}  // namespace heatcap::section
