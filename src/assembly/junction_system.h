#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "assembly/system.h"
#include "grid/grid.h"
#include "section_description/junction_description.h"

namespace heatcap::section {

/// A face of a body cell that borders a void cell or the edge of the
/// drawing: it lies on grid line `at[normal_axis]` across `normal_axis` and
/// spans, along each other axis of the grid, cell `at[axis]`. In a drawing
/// in the plane it is a segment between two nodes, its area per metre of
/// length its length; in three dimensions a rectangle with four corners.
struct ExposedFace {
  std::size_t normal_axis = 0;
  LatticePoint at{};
  /// The face's corner nodes (numbered as the Lattice grid.nodes()), the
  /// first corner_count of them, and its area, m² (m²/m in two dimensions).
  std::array<std::size_t, 4> nodes{};
  std::size_t corner_count = 2;
  double area_m2 = 0;

  std::span<const std::size_t> corners() const { return {nodes.data(), corner_count}; }
};

std::vector<ExposedFace> exposed_faces(const Grid& grid);

/// Which boundary every exposed face lies on: its index in the
/// description's boundaries, or −1 for an adiabatic face; and what is
/// wrong with the boundaries, if anything.
struct FaceBoundaries {
  std::vector<int> boundary_of_face;
  /// A face on two segments: the second segment's index, else −1, and
  /// the first's, which holds the face.
  int overlapping = -1;
  int overlapped = -1;
  /// A segment on which no exposed face lies, else −1.
  int unused = -1;
};

FaceBoundaries face_boundaries(const Grid& grid, const std::vector<ExposedFace>& faces,
                               const std::vector<JunctionBoundary>& boundaries);

/// Which surface resistance of the boundaries the system takes: the one
/// for the flows, or the one for the surface temperatures.
enum class BoundaryResistance { flows, temperatures };

/// The system of a junction on a grid: the vertex-centred finite volumes
/// of a section (SectionSystem's scheme) restricted to the body. A node
/// that no body cell touches is not part of the body: its row and column
/// are those of the identity and its loads 0. Each exposed face on a
/// boundary ties its corner nodes (two in the plane, four in three
/// dimensions) to the boundary's environment:
///
/// - with a surface resistance Rs, each corner node gets (its share of the
///   face's area) / Rs of conductance to the environment;
/// - with Rs 0, each corner node is fixed. A node fixed by faces of several
///   environments (the corner where two imposed temperatures meet) takes
///   their mean weighted by the areas of its shares of faces, for each
///   environment; fixing wins over a surface resistance at the same node.
///
/// The heat flow from an environment into the body is formed per node:
/// through a surface resistance G (θ_env − θ_node); at a fixed node the
/// node's whole heat balance (conduction into the body and storage) less
/// what its surface resistances bring, shared among the environments that
/// fix it by their weights. The flows of all environments then sum to the
/// heat stored, 0 in the steady state.
struct JunctionSystem {
  SectionSystem system;
  Lattice nodes;
  std::vector<std::uint8_t> body_node;
  /// Conductance from node n to the next node up along each axis, W/(m·K),
  /// and the lumped capacity of every node, J/(m·K).
  std::array<std::vector<double>, kAxes> edge;
  std::vector<double> node_capacity;
  /// Per environment, the nodes tied to it through a surface resistance
  /// and the conductance, W/(m·K).
  std::vector<std::vector<std::pair<std::size_t, double>>> surface;
  /// Per node, the environments that fix it and their weights (summing to 1).
  std::vector<std::vector<std::pair<int, double>>> fixed_by;
  /// Per environment, the nodes of its faces (sorted, once each).
  std::vector<std::vector<std::size_t>> surface_nodes;
};

JunctionSystem assemble_junction(const Grid& grid, const std::vector<JunctionBoundary>& boundaries,
                                 std::size_t environments, BoundaryResistance resistance,
                                 const std::vector<int>& node_order);

}  // namespace heatcap::section
