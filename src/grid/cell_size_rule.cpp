#include "grid/cell_size_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace heatcap::section {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// The error that each of the two terms of the scheme may leave.
constexpr double kErrorShare = 5e-4;
/// √2/12: the phase error of the transmitted wave per (d/δ)(h/δ)².
constexpr double kPhaseErrorFactor = std::numbers::sqrt2 / 12;
/// Cells of a two-dimensional section stay within this part of its smaller dimension.
constexpr double kGeometricDivisions = 40;

}  // namespace

double penetration_depth(const Material& material, double period_s) {
  if (!(period_s > 0)) return kInfinity;
  return std::sqrt(material.conductivity_W_per_mK * period_s /
                   (std::numbers::pi * material.density_kg_per_m3 * material.specific_heat_J_per_kgK));
}

DefaultSpacing default_spacing(const SectionDescription& description, const SectionOutline& outline,
                               double shortest_period_s) {
  const std::size_t nx = outline.bands_x(), ny = outline.bands_y();
  std::vector<double> depth(nx * ny);
  for (std::size_t k = 0; k < depth.size(); ++k) {
    depth[k] =
        penetration_depth(description.materials[static_cast<std::size_t>(outline.material[k])], shortest_period_s);
  }

  DefaultSpacing result;
  for (std::size_t i = 0; i < nx; ++i) {
    double phase = 0;
    for (std::size_t j = 0; j < ny; ++j) phase += (outline.y_m[j + 1] - outline.y_m[j]) / depth[j * nx + i];
    result.phase = std::max(result.phase, phase);
  }
  const double beta = std::sqrt(kErrorShare / std::max(0.25, kPhaseErrorFactor * result.phase));

  const bool two_dimensional = !description.layered();
  const double geometric =
      two_dimensional ? std::min(description.width_m, description.thickness_m) / kGeometricDivisions : kInfinity;
  GridSpacing& spacing = result.spacing;
  spacing.x_cell_m.assign(nx, two_dimensional ? geometric : kInfinity);
  spacing.y_cell_m.assign(ny, geometric);
  for (std::size_t j = 0; j < ny; ++j) {
    for (std::size_t i = 0; i < nx; ++i) {
      const double cell = beta * depth[j * nx + i];
      spacing.y_cell_m[j] = std::min(spacing.y_cell_m[j], cell);
      if (two_dimensional) spacing.x_cell_m[i] = std::min(spacing.x_cell_m[i], cell);
    }
  }
  // No cell below the size at which the outline's lines merge.
  for (double& cell : spacing.x_cell_m) cell = std::max(cell, 1e-9 * description.width_m);
  for (double& cell : spacing.y_cell_m) cell = std::max(cell, 1e-9 * description.thickness_m);

  // One cell per band is as coarse as a grid gets.
  const std::size_t coarsest = nx * ny;
  if (cell_count(outline, spacing) > std::max(kDefaultCellBudget, coarsest)) {
    result.limited_by_budget = true;
    const GridSpacing wanted = spacing;
    for (double factor = 1.02; cell_count(outline, spacing) > std::max(kDefaultCellBudget, coarsest); factor *= 1.02) {
      for (std::size_t i = 0; i < nx; ++i) spacing.x_cell_m[i] = wanted.x_cell_m[i] * factor;
      for (std::size_t j = 0; j < ny; ++j) spacing.y_cell_m[j] = wanted.y_cell_m[j] * factor;
    }
  }
  return result;
}

}  // namespace heatcap::section
