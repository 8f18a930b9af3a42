#include "grid/cell_size_rule.h"

#include <algorithm>
#include <array>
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
  const Lattice bands = outline.band_cells();
  std::vector<double> depth(bands.size());
  for (std::size_t k = 0; k < depth.size(); ++k) {
    depth[k] =
        penetration_depth(description.materials[static_cast<std::size_t>(outline.material[k])], shortest_period_s);
  }

  // The phase a wave gathers on its way through the section, along every
  // column of bands; the largest one sets the scheme's share of the error.
  DefaultSpacing result;
  const std::vector<double>& through = outline.lines_m[kThroughAxis];
  Lattice columns = bands;
  columns.extent[kThroughAxis] = 1;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    LatticePoint band = columns.point(c);
    double phase = 0;
    for (std::size_t j = 0; j < bands.extent[kThroughAxis]; ++j) {
      band[kThroughAxis] = j;
      phase += (through[j + 1] - through[j]) / depth[bands.flat(band)];
    }
    result.phase = std::max(result.phase, phase);
  }
  const double beta = std::sqrt(kErrorShare / std::max(0.25, kPhaseErrorFactor * result.phase));

  const bool two_dimensional = !description.layered();
  // The smallest dimension: of the plane, or of the box of a section with a length.
  const double smallest_m = description.dimension() == kAxes
                                ? std::min({description.width_m, description.thickness_m, description.length_m})
                                : std::min(description.width_m, description.thickness_m);
  const double geometric = two_dimensional ? smallest_m / kGeometricDivisions : kInfinity;
  GridSpacing& spacing = result.spacing;
  // A layered wall is divided through the section alone.
  auto divided = [&](std::size_t axis) { return two_dimensional || axis == kThroughAxis; };
  const std::size_t dimension = outline.dimension();
  for (std::size_t axis = 0; axis < dimension; ++axis) {
    spacing.cell_m[axis].assign(outline.bands(axis), divided(axis) ? geometric : kInfinity);
  }
  for (std::size_t k = 0; k < bands.size(); ++k) {
    const LatticePoint band = bands.point(k);
    const double cell = beta * depth[k];
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      if (divided(axis)) spacing.cell_m[axis][band[axis]] = std::min(spacing.cell_m[axis][band[axis]], cell);
    }
  }
  // No cell below the size at which the outline's lines merge.
  const std::array<double, kAxes> extent_m = {description.width_m, description.thickness_m, description.length_m};
  for (std::size_t axis = 0; axis < dimension; ++axis) {
    for (double& cell : spacing.cell_m[axis]) cell = std::max(cell, 1e-9 * extent_m[axis]);
  }

  // One cell per band is as coarse as a grid gets.
  const std::size_t coarsest = bands.size();
  const std::size_t budget = std::max(dimension == kAxes ? kDefaultCellBudget3d : kDefaultCellBudget, coarsest);
  if (cell_count(outline, spacing) > budget) {
    result.limited_by_budget = true;
    const GridSpacing wanted = spacing;
    for (double factor = 1.02; cell_count(outline, spacing) > budget; factor *= 1.02) {
      for (std::size_t axis = 0; axis < dimension; ++axis) {
        for (std::size_t k = 0; k < wanted.cell_m[axis].size(); ++k) {
          spacing.cell_m[axis][k] = wanted.cell_m[axis][k] * factor;
        }
      }
    }
  }
  return result;
}

}  // namespace heatcap::section
