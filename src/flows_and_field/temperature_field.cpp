/*
 * Builds a steady temperature field by superposing two unit solutions and reads it at arbitrary
 * points. The overload taking a system spreads the solution over the grid's nodes and computes the
 * flows, then hands both to the other overload, which scales them by the two environment
 * temperatures. The result keeps its own grid, from which temperature_at finds the cell and its
 * corner nodes.
 */
#include "flows_and_field/temperature_field.h"

#include <algorithm>
#include <array>

#include "flows_and_field/section_flows.h"

namespace heatcap::section {
namespace {

/// The cell interval [lines[k], lines[k + 1]] that holds the value, and
/// where in it, from 0 to 1.
std::pair<std::size_t, double> locate(const std::vector<double>& lines, double value) {
  const auto above = std::upper_bound(lines.begin(), lines.end(), value);
  const std::size_t k =
      std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(above - lines.begin() - 1, 0)), lines.size() - 2);
  const double fraction = (value - lines[k]) / (lines[k + 1] - lines[k]);
  // Points outside the grid take the value at its nearest boundary.
  return {k, std::clamp(fraction, 0.0, 1.0)};
}

}  // namespace

TemperatureField steady_temperature_field(const Grid& grid, const SectionSystem& system, const SteadySolution& solution,
                                          double theta1_C, double theta2_C) {
  Eigen::MatrixXd node_temperatures(static_cast<Eigen::Index>(grid.node_count()), 2);
  for (std::size_t node = 0; node < grid.node_count(); ++node) {
    const auto u = static_cast<Eigen::Index>(system.unknown_of_node[node]);
    // Only the first two environments' columns are kept.
    node_temperatures.row(static_cast<Eigen::Index>(node)) = solution.temperatures.row(u).head(2);
  }
  return steady_temperature_field(grid, node_temperatures, flows_of(system, 0, solution.temperatures.cast<Complexd>()),
                                  theta1_C, theta2_C);
}

TemperatureField steady_temperature_field(const Grid& grid, const Eigen::MatrixXd& node_temperatures,
                                          const SectionFlows& steady, double theta1_C, double theta2_C) {
  TemperatureField field;
  field.grid = grid;
  field.theta1_C = theta1_C;
  field.theta2_C = theta2_C;
  field.node_C.resize(grid.node_count());
  for (std::size_t node = 0; node < field.node_C.size(); ++node) {
    const auto k = static_cast<Eigen::Index>(node);
    // With 20 and 0 °C, a node whose unit solutions are 0.75 and 0.25 gets 15 °C.
    field.node_C[node] = theta1_C * node_temperatures(k, 0) + theta2_C * node_temperatures(k, 1);
  }
  field.heat_flow_W_per_m = theta1_C * steady.into_1_from_1.real() + theta2_C * steady.into_1_from_2.real();
  return field;
}

double temperature_at(const TemperatureField& field, double x_m, double y_m, double z_m) {
  const Grid& grid = field.grid;
  const Lattice nodes = grid.nodes();
  const std::size_t dimension = grid.dimension();
  const std::array<double, kAxes> at_m = {x_m, y_m, z_m};
  std::array<std::pair<std::size_t, double>, kAxes> where{};
  for (std::size_t axis = 0; axis < dimension; ++axis) where[axis] = locate(grid.lines_m[axis], at_m[axis]);
  // Multilinear: every corner of the cell, weighted by the product over the
  // axes of the fraction towards it.
  const std::size_t corners = std::size_t{1} << dimension;
  double sum = 0;
  for (std::size_t corner = 0; corner < corners; ++corner) {
    double weight = 1;
    LatticePoint point{};
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      // Bit `axis` of the corner number picks the high side. In a plane, corner 2 is low x and
      // high y; fractions 0.25 and 0.5 give it the weight 0.75 · 0.5 = 0.375.
      const bool high = ((corner >> axis) & 1) != 0;
      const auto [cell, fraction] = where[axis];
      weight *= high ? fraction : 1 - fraction;
      point[axis] = cell + (high ? 1 : 0);
    }
    const double term = weight * field.node_C[nodes.flat(point)];
    sum = corner == 0 ? term : sum + term;
  }
  return sum;
}

}  // namespace heatcap::section
