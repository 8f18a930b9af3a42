#pragma once

#include <vector>

#include "grid/lattice.h"

namespace heatcap::section {

/// The order in which a direct solver eliminates the nodes of a
/// rectilinear grid: its position in the order, for every node of the
/// lattice of nodes.
///
/// Nested dissection by grid lines: a layer of nodes across the longest
/// axis (the first of equally long ones) splits the nodes into two halves
/// that do not touch; the halves come first, each ordered the same way, and
/// the separating layer last. Small pieces are taken in the lattice's own
/// order. On a grid this keeps the fill of the factors near the optimum,
/// N log N, where column orderings made from the pattern alone leave
/// several times more.
std::vector<int> nested_dissection_order(const Lattice& nodes);

}  // namespace heatcap::section
