#pragma once

#include <vector>

#include "grid/grid.h"
#include "svg/slice_picture.h"

namespace heatcap::section_program {

/// The slice picture's input of a three-dimensional grid's steady field:
/// the grid's lines per axis, the temperature of every node (°C, numbered
/// as the Lattice grid.nodes(); NaN outside a junction's body), the
/// material of every cell (−1 outside the body) and the materials' names
/// and conductivities. The title, the point of the slices, the
/// environments' temperatures, the marks and the heat flow are the
/// caller's to add. The grid has three axes.
svg::SlicePictureInput slice_picture_input(const section::Grid& grid, const std::vector<double>& node_C);

}  // namespace heatcap::section_program
