#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>
#include <cstddef>
#include <vector>

#include "dynamic/surface_resistances.h"
#include "grid/grid.h"

namespace heatcap::section {

/// The surface resistances of the two faces in m²·K/W: side 1 (y = 0) and
/// side 2 (y = thickness). 0 imposes the environment's temperature on the
/// face itself.
using SurfaceResistances = dynamic::SurfaceResistances;

/// The heat flow from one environment into the section for a solution θ
/// of the system: Σ over the face's nodes of the discrete heat balance of
/// each node, (K θ)_j + iω C_j θ_j, which is the flow through the surface
/// resistance, or, at an imposed face temperature, the flow that the face
/// must take up. W/m per K of θ.
struct FaceFlow {
  /// The unknowns of the face's own nodes, ascending.
  std::vector<int> on_face;
  /// The unknowns that the heat balance sums over, ascending, with their coefficients.
  std::vector<int> unknown;
  std::vector<double> conductance_W_per_mK;
  std::vector<double> capacity_J_per_mK;
};

/// The linear system of the periodic steady state of −∇·(λ∇θ) + iωρc θ = 0
/// on a grid, for any ω: (stiffness + iω · diag(capacity)) θ = load,
/// per metre of section length on a two-dimensional grid, for the whole
/// section on a three-dimensional one (the units below then lose their
/// "/m"). Vertex-centred finite volumes: one unknown per node, its control
/// volume reaching half way to the neighbouring nodes; the conductance
/// between two neighbours sums λ · (half cell width, times half cell length
/// in 3D) / (node distance) of the cells on the sides of their edge, the
/// capacity sums ρc of the quarter (eighth) cells around the node
/// (lumped). Faces
/// with a surface resistance couple each face node to its environment
/// through (node's share of the face) / Rs; a face without one fixes its
/// nodes (their rows and columns become those of the identity, which keeps
/// the matrix symmetric). The ends x = 0 and x = width (and z = 0, z =
/// length) are adiabatic.
///
/// The unknowns are numbered in the elimination order given for the nodes.
/// The system has one load, a column of `loads`, per environment: the
/// right-hand side for unit temperature in that environment and 0 in every
/// other. A wall section has two environments, side 1 (column 0) and side 2
/// (column 1).
struct SectionSystem {
  Eigen::SparseMatrix<double> stiffness;  // W/(m·K)
  Eigen::VectorXd capacity;               // J/(m·K), 0 at fixed nodes
  Eigen::MatrixXd loads;                  // W/(m·K) per K of the environment, a column each
  /// The heat balance of each environment's faces, in the order of the loads.
  std::vector<FaceFlow> faces;
  std::size_t environments() const { return faces.size(); }
  /// The unknown of every node of the grid, numbered as the Lattice grid.nodes().
  std::vector<int> unknown_of_node;
};

SectionSystem assemble(const Grid& grid, const SurfaceResistances& surfaces, const std::vector<int>& node_order);

/// A contiguous range [first, end) of the unknowns of a grid's nodes
/// numbered row by row (the Lattice's own order, the first axis fastest):
/// along the last axis of the grid a strip (2D) or a slab (3D) of node
/// lines or planes, the first and the last possibly partial.
struct RowRange {
  std::size_t first = 0, end = 0;
  std::size_t size() const { return end - first; }
  bool holds(std::size_t unknown) const { return unknown >= first && unknown < end; }
};

/// The rows `rows` of the SectionSystem that assemble() gives for the
/// nodes numbered row by row, as one of several processes holds them: row
/// r of each part is unknown rows.first + r, its columns numbered over all
/// the system's unknowns. Each FaceFlow keeps the terms of the range's own
/// unknowns only, so that the flows of the ranges of a partition, each from
/// its own temperatures, sum to the whole system's. The values are those
/// of assemble(), bit for bit.
struct SystemRows {
  RowRange rows;
  std::size_t unknowns = 0;
  Eigen::SparseMatrix<double, Eigen::RowMajor> stiffness;  // W/(m·K), rows.size() × unknowns
  Eigen::VectorXd capacity;                                // J/(m·K), 0 at fixed nodes
  Eigen::MatrixXd loads;                                   // W/(m·K) per K, a column per environment
  /// This range's terms of the faces' heat balances; on_face stays empty
  /// (no adjoint correction is taken from a range's rows).
  std::vector<FaceFlow> faces;
  std::size_t environments() const { return faces.size(); }
};

/// The rows of a wall section's system. Only the cells next to the range's
/// node planes are summed: the memory is that of the range, besides the
/// grid itself.
SystemRows assemble_rows(const Grid& grid, const SurfaceResistances& surfaces, RowRange rows);

/// ω = 2π / T in 1/s, 0 for the steady state (T = 0).
double angular_frequency(double period_s);

}  // namespace heatcap::section
