#include "grid/grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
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
  if (first >= last) return {bands, bands};
  return {first, last};
}

/// The lines of the outline along x and along y, before any band is painted.
std::pair<std::vector<double>, std::vector<double>> outline_lines(const SectionDescription& description,
                                                                  std::vector<double>& layer_tops) {
  std::vector<double> x, y;
  double top = 0;
  for (const Layer& layer : description.background_layers()) {
    top += layer.thickness_m;
    layer_tops.push_back(top);
    y.push_back(std::min(top, description.thickness_m));
  }
  for (const Rectangle& r : description.rectangles) {
    x.insert(x.end(), {r.x0_m, r.x1_m});
    y.insert(y.end(), {r.y0_m, r.y1_m});
  }
  return {merged_lines(std::move(x), description.width_m), merged_lines(std::move(y), description.thickness_m)};
}

std::size_t cells_in_band(double length_m, double cell_m) {
  const double ratio = length_m / cell_m;
  // A band a hair longer than a whole number of cells keeps that number.
  if (!(ratio > 1)) return 1;
  if (!(ratio < 1e9)) return 1000000000;
  return static_cast<std::size_t>(std::ceil(ratio * (1 - 1e-9)));
}

/// The band's own lines: its divisions and, for each new cell, its band.
void divide(const std::vector<double>& bands, const std::vector<double>& cell_m, std::vector<double>& lines,
            std::vector<std::size_t>& band_of_cell) {
  lines.assign(1, bands.front());
  band_of_cell.clear();
  for (std::size_t k = 0; k + 1 < bands.size(); ++k) {
    const std::size_t n = cells_in_band(bands[k + 1] - bands[k], cell_m[k]);
    for (std::size_t c = 1; c <= n; ++c) {
      lines.push_back(c == n ? bands[k + 1]
                             : bands[k] + (bands[k + 1] - bands[k]) * static_cast<double>(c) / static_cast<double>(n));
      band_of_cell.push_back(k);
    }
  }
}

}  // namespace

std::size_t outline_cell_count(const SectionDescription& description) {
  std::vector<double> layer_tops;
  const auto [x, y] = outline_lines(description, layer_tops);
  const std::size_t nx = x.size() - 1, ny = y.size() - 1;
  if (ny > SIZE_MAX / 4 / nx) return SIZE_MAX / 4;
  return nx * ny;
}

SectionOutline outline(const SectionDescription& description) {
  const std::vector<Layer> layers = description.background_layers();
  std::vector<double> layer_tops;
  SectionOutline result;
  std::tie(result.x_m, result.y_m) = outline_lines(description, layer_tops);

  const std::size_t nx = result.bands_x(), ny = result.bands_y();
  result.material.assign(nx * ny, 0);
  for (std::size_t j = 0; j < ny; ++j) {
    const double middle = (result.y_m[j] + result.y_m[j + 1]) / 2;
    const auto layer = std::upper_bound(layer_tops.begin(), layer_tops.end(), middle) - layer_tops.begin();
    const int material = layers[std::min<std::size_t>(static_cast<std::size_t>(layer), layers.size() - 1)].material;
    std::fill_n(result.material.begin() + static_cast<std::ptrdiff_t>(j * nx), nx, material);
  }
  for (const Rectangle& r : description.rectangles) {
    const auto [i0, i1] = bands_between(result.x_m, r.x0_m, r.x1_m);
    const auto [j0, j1] = bands_between(result.y_m, r.y0_m, r.y1_m);
    for (std::size_t j = j0; j < j1; ++j) {
      for (std::size_t i = i0; i < i1; ++i) result.material[j * nx + i] = r.material;
    }
  }
  return result;
}

double mean_density_kg_per_m3(const SectionDescription& description, const SectionOutline& outline) {
  double mass = 0;
  for (std::size_t j = 0; j < outline.bands_y(); ++j) {
    for (std::size_t i = 0; i < outline.bands_x(); ++i) {
      const Material& m = description.materials[static_cast<std::size_t>(outline.material_at(i, j))];
      mass += m.density_kg_per_m3 * (outline.x_m[i + 1] - outline.x_m[i]) * (outline.y_m[j + 1] - outline.y_m[j]);
    }
  }
  return mass / (description.width_m * description.thickness_m);
}

GridSpacing uniform_spacing(const SectionOutline& outline, double cell_m) {
  return {std::vector<double>(outline.bands_x(), cell_m), std::vector<double>(outline.bands_y(), cell_m)};
}

std::size_t cells_along(const std::vector<double>& lines_m, const std::vector<double>& cell_m) {
  std::size_t count = 0;
  for (std::size_t k = 0; k + 1 < lines_m.size(); ++k) count += cells_in_band(lines_m[k + 1] - lines_m[k], cell_m[k]);
  return count;
}

std::size_t cell_count(const SectionOutline& outline, const GridSpacing& spacing) {
  const std::size_t nx = cells_along(outline.x_m, spacing.x_cell_m);
  const std::size_t ny = cells_along(outline.y_m, spacing.y_cell_m);
  // Far beyond any limit, and no overflow.
  if (nx > 0 && ny > SIZE_MAX / 4 / nx) return SIZE_MAX / 4;
  return nx * ny;
}

Grid build_grid(const SectionDescription& description, const SectionOutline& outline, const GridSpacing& spacing) {
  Grid grid;
  grid.materials = description.materials;
  std::vector<std::size_t> band_x, band_y;
  divide(outline.x_m, spacing.x_cell_m, grid.x_m, band_x);
  divide(outline.y_m, spacing.y_cell_m, grid.y_m, band_y);
  grid.cell_material.resize(grid.cell_count());
  for (std::size_t j = 0; j < grid.cells_y(); ++j) {
    for (std::size_t i = 0; i < grid.cells_x(); ++i) {
      grid.cell_material[j * grid.cells_x() + i] = outline.material_at(band_x[i], band_y[j]);
    }
  }
  return grid;
}

namespace {

Grid halved_along(const Grid& grid, bool along_x) {
  auto split = [](const std::vector<double>& lines) {
    std::vector<double> result;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
      result.insert(result.end(), {lines[k], (lines[k] + lines[k + 1]) / 2});
    result.push_back(lines.back());
    return result;
  };
  Grid result;
  result.materials = grid.materials;
  result.x_m = along_x ? split(grid.x_m) : grid.x_m;
  result.y_m = split(grid.y_m);
  const std::size_t x_factor = along_x ? 2 : 1;
  result.cell_material.resize(result.cell_count());
  for (std::size_t j = 0; j < result.cells_y(); ++j) {
    for (std::size_t i = 0; i < result.cells_x(); ++i) {
      result.cell_material[j * result.cells_x() + i] = grid.cell_material[(j / 2) * grid.cells_x() + i / x_factor];
    }
  }
  return result;
}

}  // namespace

Grid halved(const Grid& grid) { return halved_along(grid, true); }

Grid halved_through(const Grid& grid) { return halved_along(grid, false); }

}  // namespace heatcap::section
