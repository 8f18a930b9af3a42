#pragma once

#include <vector>

#include <Eigen/Core>

#include "assembly/system.h"
#include "flows_and_field/section_flows.h"
#include "grid/grid.h"
#include "solvers/solver.h"

namespace heatcap::section {

/// The steady temperature field of a section between two environments at
/// θ1 (side 1) and θ2 (side 2), °C: the temperature of every node of the
/// grid (numbered as the Lattice grid.nodes()) and the heat flow from environment
/// 1 into the section, W per metre of section length.
struct TemperatureField {
  Grid grid;
  std::vector<double> node_C;
  double theta1_C = 20, theta2_C = 0;
  double heat_flow_W_per_m = 0;
};

TemperatureField steady_temperature_field(const Grid& grid, const SectionSystem& system, const SteadySolution& solution,
                                          double theta1_C, double theta2_C);

/// The same from the steady temperatures of every node, numbered as the
/// Lattice grid.nodes() (a column per environment), and the steady flows:
/// where the solving processes gathered the temperatures of their rows.
TemperatureField steady_temperature_field(const Grid& grid, const Eigen::MatrixXd& node_temperatures,
                                          const SectionFlows& steady, double theta1_C, double theta2_C);

/// The temperature at a point of the section (m; z only in a section with
/// a length), °C: the multilinear interpolation of the corner nodes of the
/// cell that holds it. The field is continuous: a point on a grid line (a face, a material boundary) takes
/// the linear interpolation between the two nodes of that line, a grid
/// crossing its node's own value, whichever cell it is read from.
double temperature_at(const TemperatureField& field, double x_m, double y_m, double z_m = 0);

}  // namespace heatcap::section
