#include "assembly/system.h"

#include "assembly/cell_sums.h"
#include "assembly/stiffness_matrix.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <utility>

namespace heatcap::section {
namespace {

/// A face of the section that meets an environment: the nodes at the low
/// or the high end of an axis. The other ends are adiabatic.
struct Face {
  std::size_t axis;
  bool high;
  double rs;  // m²·K/W
};

/// Side 1 at the low end of the axis through the section, side 2 at its high end.
std::array<Face, 2> environment_faces(const SurfaceResistances& surfaces) {
  return {Face{kThroughAxis, false, surfaces.side1_m2K_per_W}, Face{kThroughAxis, true, surfaces.side2_m2K_per_W}};
}

bool on_face(const Face& face, const Lattice& nodes, const LatticePoint& point) {
  return point[face.axis] == (face.high ? nodes.extent[face.axis] - 1 : 0);
}

/// A neighbour of a node and the conductance to it.
struct Neighbour {
  std::size_t node;
  double conductance;
};

/// The stencil of a node: its neighbours one step down and one step up
/// along every axis, in that order, as far as they lie in the grid.
/// edge[axis][n] is the conductance from node n to the next node up along the axis.
using Stencil = std::array<Neighbour, 2 * kAxes>;
std::size_t neighbours(const Lattice& nodes, const std::array<std::vector<double>, kAxes>& edge, std::size_t node,
                       Stencil& out) {
  const LatticePoint point = nodes.point(node);
  std::size_t count = 0;
  for (std::size_t axis = 0; axis < kAxes; ++axis) {
    if (point[axis] > 0) {
      const std::size_t below = nodes.flat(Lattice::step(point, axis, -1));
      out[count++] = {below, edge[axis][below]};
    }
    if (point[axis] + 1 < nodes.extent[axis])
      out[count++] = {nodes.flat(Lattice::step(point, axis, 1)), edge[axis][node]};
  }
  return count;
}

}  // namespace

double angular_frequency(double period_s) { return period_s > 0 ? 2 * std::numbers::pi / period_s : 0.0; }

SectionSystem assemble(const Grid& grid, const SurfaceResistances& surfaces, const std::vector<int>& node_order) {
  const Lattice nodes = grid.nodes();
  const std::size_t n = nodes.size();

  // Conductances of the edges between neighbouring nodes and the lumped
  // capacities, cell by cell.
  CellSums sums = cell_sums(grid);
  const std::array<std::vector<double>, kAxes>& edge = sums.edge;
  const std::vector<double>& capacity = sums.capacity;

  // The share of every node of a face in the face's area (per metre of
  // section length in 2D): half of each cell beside it along every other
  // axis.
  const std::size_t dimension = grid.dimension();
  std::array<std::vector<double>, kAxes> half_cells;
  for (std::size_t axis = 0; axis < dimension; ++axis) {
    const std::vector<double>& lines = grid.lines_m[axis];
    half_cells[axis].assign(lines.size(), 0.0);
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
      const double half = (lines[k + 1] - lines[k]) / 2;
      half_cells[axis][k] += half;
      half_cells[axis][k + 1] += half;
    }
  }
  const std::array<Face, 2> faces = environment_faces(surfaces);
  std::vector<double> surface(n, 0.0);  // to the environment, W/(m·K)
  std::vector<int> fixed_by(n, -1);     // the face whose environment fixes the node
  for (std::size_t f = 0; f < faces.size(); ++f) {
    for (std::size_t k = 0; k < n; ++k) {
      const LatticePoint point = nodes.point(k);
      if (!on_face(faces[f], nodes, point)) continue;
      if (faces[f].rs > 0) {
        double area = 1;
        for (std::size_t axis = 0; axis < dimension; ++axis) {
          if (axis != faces[f].axis) area *= half_cells[axis][point[axis]];
        }
        surface[k] += area / faces[f].rs;
      } else {
        fixed_by[k] = static_cast<int>(f);
      }
    }
  }

  SectionSystem system;
  system.unknown_of_node = node_order;
  std::vector<std::uint8_t> held(n);
  for (std::size_t k = 0; k < n; ++k) held[k] = fixed_by[k] >= 0;
  system.stiffness = stiffness_matrix(nodes, edge, surface, held, node_order);

  // The loads and capacities of the unknowns.
  system.capacity = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
  system.loads = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(faces.size()));
  Stencil around{};
  for (std::size_t k = 0; k < n; ++k) {
    const auto uu = static_cast<Eigen::Index>(node_order[k]);
    if (fixed_by[k] >= 0) {
      system.loads(uu, fixed_by[k]) = 1;
      continue;
    }
    system.capacity[uu] = capacity[k];
    const LatticePoint point = nodes.point(k);
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (on_face(faces[f], nodes, point) && surface[k] > 0)
        system.loads(uu, static_cast<Eigen::Index>(f)) += surface[k];
    }
    // A fixed neighbour's known temperature moves to the right-hand side.
    const std::size_t count = neighbours(nodes, edge, k, around);
    for (std::size_t c = 0; c < count; ++c) {
      const auto [other, g] = around[c];
      if (fixed_by[other] >= 0) system.loads(uu, fixed_by[other]) += g;
    }
  }

  // The heat balance of the face nodes, with the full conductances of the
  // grid (whether the face is fixed or not).
  system.faces.resize(faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    FaceFlow& flow = system.faces[f];
    std::vector<std::size_t> face_nodes;
    for (std::size_t k = 0; k < n; ++k) {
      if (on_face(faces[f], nodes, nodes.point(k))) face_nodes.push_back(k);
    }
    std::vector<std::pair<int, double>> terms;
    for (const std::size_t k : face_nodes) {
      const std::size_t count = neighbours(nodes, edge, k, around);
      double diagonal = 0;
      for (std::size_t c = 0; c < count; ++c) {
        diagonal += around[c].conductance;
        terms.emplace_back(node_order[around[c].node], -around[c].conductance);
      }
      terms.emplace_back(node_order[k], diagonal);
    }
    std::sort(terms.begin(), terms.end());
    for (const auto& [unknown, g] : terms) {
      if (!flow.unknown.empty() && flow.unknown.back() == unknown) {
        flow.conductance_W_per_mK.back() += g;
        continue;
      }
      flow.unknown.push_back(unknown);
      flow.conductance_W_per_mK.push_back(g);
      flow.capacity_J_per_mK.push_back(0);
    }
    for (const std::size_t k : face_nodes) {
      const auto at = std::lower_bound(flow.unknown.begin(), flow.unknown.end(), node_order[k]);
      flow.capacity_J_per_mK[static_cast<std::size_t>(at - flow.unknown.begin())] = capacity[k];
      flow.on_face.push_back(node_order[k]);
    }
    std::sort(flow.on_face.begin(), flow.on_face.end());
  }
  return system;
}

}  // namespace heatcap::section
