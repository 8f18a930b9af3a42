#include "grid/graded_band.h"

#include <algorithm>
#include <cmath>

namespace heatcap::section {
namespace {

/// No band is divided into more cells than this.
constexpr double kMostCells = 1e9;
/// A growth ratio below this grades nothing: the band's cells are equal.
/// (Its ramps would take thousands of cells, and a ratio of 1 never ends.)
constexpr double kLeastRatio = 1.01;

/// The edge cell as graded: the band's own cell where the ratio grades nothing.
double edge_cell(double edge_m, double cell_m, double ratio) {
  return ratio >= kLeastRatio ? std::min(edge_m, cell_m) : cell_m;
}

/// The cells of the ramp from an edge cell up to the band's cell: the
/// fewest m with edge r^m ≥ cell, and their widths' sum.
struct Ramp {
  std::size_t cells = 0;
  double width_m = 0;
};

Ramp ramp(double edge_m, double cell_m, double ratio) {
  Ramp result;
  for (double width = edge_m; width < cell_m; width *= ratio) {
    result.width_m += width;
    ++result.cells;
  }
  return result;
}

/// The unscaled width of cell i of n.
double width_of(std::size_t i, std::size_t n, double cell_m, double low_m, double high_m, double ratio) {
  return std::min({low_m * std::pow(ratio, static_cast<double>(i)),
                   high_m * std::pow(ratio, static_cast<double>(n - 1 - i)), cell_m});
}

double sum_of_widths(std::size_t n, double cell_m, double low_m, double high_m, double ratio) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += width_of(i, n, cell_m, low_m, high_m, ratio);
  return sum;
}

/// The fewest cells whose unscaled widths cover the band; a band a hair
/// longer than them keeps that number.
std::size_t cells_for(double length_m, double cell_m, double low_m, double high_m, double ratio) {
  if (!(length_m > low_m)) return 1;
  const double wanted = length_m * (1 - 1e-9);
  const Ramp low = ramp(low_m, cell_m, ratio), high = ramp(high_m, cell_m, ratio);
  const std::size_t ramps = low.cells + high.cells;
  for (std::size_t n = 1; n < ramps; ++n) {
    if (sum_of_widths(n, cell_m, low_m, high_m, ratio) >= wanted) return n;
  }
  // From both ramps on, every further cell is the band's own.
  const double rest = (wanted - low.width_m - high.width_m) / cell_m;
  if (!(rest < kMostCells)) return static_cast<std::size_t>(kMostCells);
  return ramps + static_cast<std::size_t>(std::max(0.0, std::ceil(rest)));
}

}  // namespace

std::vector<double> graded_cell_widths(double length_m, double cell_m, double low_cell_m, double high_cell_m,
                                       double ratio) {
  low_cell_m = edge_cell(low_cell_m, cell_m, ratio);
  high_cell_m = edge_cell(high_cell_m, cell_m, ratio);
  const std::size_t n = cells_for(length_m, cell_m, low_cell_m, high_cell_m, ratio);
  if (n == 1) return {length_m};
  std::vector<double> widths(n);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += widths[i] = width_of(i, n, cell_m, low_cell_m, high_cell_m, ratio);
  for (double& width : widths) width *= length_m / sum;
  return widths;
}

std::vector<double> graded_band_lines(double from_m, double to_m, double cell_m, const Grading& grading) {
  const double edge_m = grading.edge_fraction * cell_m;
  const std::vector<double> widths = graded_cell_widths(to_m - from_m, cell_m, edge_m, edge_m, grading.ratio);
  std::vector<double> lines(1, from_m);
  double at = from_m;
  for (std::size_t i = 0; i + 1 < widths.size(); ++i) lines.push_back(at += widths[i]);
  lines.push_back(to_m);
  return lines;
}

std::size_t graded_band_cells(double length_m, double cell_m, const Grading& grading) {
  const double edge_m = edge_cell(grading.edge_fraction * cell_m, cell_m, grading.ratio);
  return cells_for(length_m, cell_m, edge_m, edge_m, grading.ratio);
}

}  // namespace heatcap::section
