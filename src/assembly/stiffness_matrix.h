#pragma once

#include <Eigen/SparseCore>
#include <array>
#include <cstdint>
#include <vector>

#include "grid/lattice.h"

namespace heatcap::section {

/// The stiffness matrix K of a grid's nodes, column by column in the
/// unknowns' order (node k is unknown node_order[k]): the full stencil of
/// every node, its neighbours one step down and up along every axis, with
/// −g to each (edge[axis][n] the conductance from node n to the next node
/// up) and on the diagonal the sum of those g and of its conductance to the
/// environments. A held node (an imposed temperature, or a node outside
/// the body) has the row and column of the identity, which keeps K
/// symmetric; the pattern stays the full stencil, so that it is the same
/// whatever is held. W/(m·K).
Eigen::SparseMatrix<double> stiffness_matrix(const Lattice& nodes, const std::array<std::vector<double>, kAxes>& edge,
                                             const std::vector<double>& to_environments,
                                             const std::vector<std::uint8_t>& held, const std::vector<int>& node_order);

}  // namespace heatcap::section
