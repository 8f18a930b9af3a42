#pragma once

#include <cstddef>
#include <vector>

namespace heatcap::section {

/// The order in which the direct solver eliminates the nodes of a
/// rectilinear grid of nodes_x × nodes_y nodes (node (i, j) at
/// j · nodes_x + i): its position in the order, for every node.
///
/// Nested dissection by grid lines: a line of nodes across the longer side
/// splits the nodes into two halves that do not touch; the halves come
/// first, each ordered the same way, and the separating line last. Small
/// pieces are taken row by row. On a grid this keeps the fill of the
/// factors near the optimum, N log N, where column orderings made from the
/// pattern alone leave several times more.
std::vector<int> nested_dissection_order(std::size_t nodes_x, std::size_t nodes_y);

/// Row by row: node (i, j) at position j · nodes_x + i.
std::vector<int> natural_order(std::size_t nodes_x, std::size_t nodes_y);

}  // namespace heatcap::section
