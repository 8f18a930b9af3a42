#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "grid/grid.h"

namespace heatcap::section {

/// What the cells of a grid give the nodes at their corners, summed cell by
/// cell: along every axis the conductance of each edge to the next node up
/// (W/(m·K), or W/K in 3D), a cell giving each of its edges λ · (its cross section across
/// the axis, shared among its edges) / (its length along the axis), and the
/// lumped heat capacity of every node, each corner a share of the cell's
/// (J/(m·K), or J/K in 3D). Cells of a negative material lie outside the body and give
/// nothing; `in_body` marks the nodes that some body cell touches.
struct CellSums {
  std::array<std::vector<double>, kAxes> edge;
  std::vector<double> capacity;
  std::vector<std::uint8_t> in_body;
};

CellSums cell_sums(const Grid& grid);

}  // namespace heatcap::section
