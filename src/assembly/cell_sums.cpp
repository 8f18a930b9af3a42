/*
 * Walks the cells of a grid once and spreads each cell's conductances and heat capacity over its
 * corner nodes, where the shares of neighbouring cells add up.
 */
#include "assembly/cell_sums.h"

namespace heatcap::section {

CellSums cell_sums(const Grid& grid) {
  const Lattice nodes = grid.nodes(), cells = grid.cells();
  const std::size_t n = nodes.size();
  const std::size_t dimension = grid.dimension();
  const std::size_t corners = std::size_t{1} << dimension;
  CellSums sums;
  for (std::size_t axis = 0; axis < dimension; ++axis) sums.edge[axis].assign(n, 0.0);
  sums.capacity.assign(n, 0.0);
  sums.in_body.assign(n, 0);
  for (std::size_t c = 0; c < cells.size(); ++c) {
    // Skipped before the material is used as an index below.
    if (grid.cell_material[c] < 0) continue;
    const LatticePoint cell = cells.point(c);
    std::array<double, kAxes> length{};
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      length[axis] = grid.lines_m[axis][cell[axis] + 1] - grid.lines_m[axis][cell[axis]];
    }
    const Material& m = grid.materials[static_cast<std::size_t>(grid.cell_material[c])];
    std::array<LatticePoint, std::size_t{1} << kAxes> corner{};
    // Bit a of k selects the upper end along axis a: in 2D, corner 2 (binary 10) is one step up
    // axis 1 only.
    for (std::size_t k = 0; k < corners; ++k) {
      corner[k] = cell;
      for (std::size_t axis = 0; axis < dimension; ++axis) corner[k][axis] += (k >> axis) & 1;
    }
    // With λ 0.2 and a 2D cell of 0.01 by 0.02 m, each edge along axis 0 gets 0.2 · 0.01 / 0.01 =
    // 0.2.
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      double along = m.conductivity_W_per_mK;
      for (std::size_t across = 0; across < dimension; ++across) {
        if (across != axis) along *= length[across] / 2;
      }
      along /= length[axis];
      for (std::size_t k = 0; k < corners; ++k) {
        // An edge is stored at its lower node, so the last nodes along an axis keep 0.
        if (corner[k][axis] == cell[axis]) sums.edge[axis][nodes.flat(corner[k])] += along;
      }
    }
    double share = m.density_kg_per_m3 * m.specific_heat_J_per_kgK;
    for (std::size_t axis = 0; axis < dimension; ++axis) share *= length[axis];
    share /= static_cast<double>(corners);
    for (std::size_t k = 0; k < corners; ++k) {
      sums.capacity[nodes.flat(corner[k])] += share;
      sums.in_body[nodes.flat(corner[k])] = 1;
    }
  }
  return sums;
}

}  // namespace heatcap::section
