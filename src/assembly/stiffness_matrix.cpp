/*
 * Builds the matrix directly in compressed column form, one unknown at a time: it looks up the
 * unknown's node, gathers the stencil, sorts it by row and appends it to the shared arrays. Held
 * nodes change values only, so their zeros are stored explicitly.
 */
#include "assembly/stiffness_matrix.h"

#include <algorithm>
#include <utility>

namespace heatcap::section {

Eigen::SparseMatrix<double> stiffness_matrix(const Lattice& nodes, const std::array<std::vector<double>, kAxes>& edge,
                                             const std::vector<double>& to_environments,
                                             const std::vector<std::uint8_t>& held,
                                             const std::vector<int>& node_order) {
  const std::size_t n = nodes.size();
  std::vector<std::size_t> node_of_unknown(n);
  // Inverts node_order, which must be a permutation; otherwise some unknowns would keep the
  // default node 0.
  for (std::size_t k = 0; k < n; ++k) node_of_unknown[static_cast<std::size_t>(node_order[k])] = k;
  std::vector<int> outer(n + 1, 0);
  std::vector<int> inner;
  std::vector<double> values;
  inner.reserve((2 * kAxes + 1) * n);
  values.reserve((2 * kAxes + 1) * n);
  std::vector<std::pair<int, double>> column;
  for (std::size_t u = 0; u < n; ++u) {
    const std::size_t k = node_of_unknown[u];
    const LatticePoint point = nodes.point(k);
    column.clear();
    double diagonal = to_environments[k];
    for (std::size_t axis = 0; axis < kAxes; ++axis) {
      for (const int by : {-1, 1}) {
        if (by < 0 ? point[axis] == 0 : point[axis] + 1 >= nodes.extent[axis]) continue;
        const std::size_t other = nodes.flat(Lattice::step(point, axis, by));
        const double g = edge[axis][by < 0 ? other : k];
        diagonal += g;
        // The diagonal takes g even when the neighbour is held. With edges 3 and 5 and 2 to the
        // environments it is 10, whether or not the coupling −5 is zeroed; the caller moves that
        // term to the loads.
        column.emplace_back(node_order[other], held[k] || held[other] ? 0.0 : -g);
      }
    }
    column.emplace_back(static_cast<int>(u), held[k] ? 1.0 : diagonal);
    // Compressed storage expects ascending rows, while node_order can scatter the neighbours.
    std::sort(column.begin(), column.end());
    for (const auto& [row, value] : column) {
      inner.push_back(row);
      values.push_back(value);
    }
    outer[u + 1] = static_cast<int>(inner.size());
  }
  const auto size = static_cast<Eigen::Index>(n);
  return Eigen::Map<const Eigen::SparseMatrix<double>>(size, size, static_cast<Eigen::Index>(inner.size()),
                                                       outer.data(), inner.data(), values.data());
}

}  // namespace heatcap::section
