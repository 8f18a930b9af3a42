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

/// Along every axis of the grid, the width around each line that its
/// nodes take of a face: half of each cell beside the line.
std::array<std::vector<double>, kAxes> half_cell_widths(const Grid& grid) {
  std::array<std::vector<double>, kAxes> half_cells;
  for (std::size_t axis = 0; axis < grid.dimension(); ++axis) {
    const std::vector<double>& lines = grid.lines_m[axis];
    half_cells[axis].assign(lines.size(), 0.0);
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
      const double half = (lines[k + 1] - lines[k]) / 2;
      half_cells[axis][k] += half;
      half_cells[axis][k + 1] += half;
    }
  }
  return half_cells;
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
  // section length in 2D).
  const std::size_t dimension = grid.dimension();
  const std::array<std::vector<double>, kAxes> half_cells = half_cell_widths(grid);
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

namespace heatcap::section {
namespace {

/// The last axis of a grid, along which its nodes are numbered plane by
/// plane (line by line in 2D).
std::size_t outer_axis(const Grid& grid) { return grid.dimension() - 1; }

/// The part of a grid between its node planes `from` and `to` along the
/// last axis, a grid of its own: the cells between them with their lines.
Grid slab(const Grid& grid, std::size_t from, std::size_t to) {
  const std::size_t axis = outer_axis(grid);
  const std::size_t layer = grid.cell_count() / grid.cells(axis);
  Grid part;
  part.materials = grid.materials;
  for (std::size_t other = 0; other < kAxes; ++other) {
    if (other != axis) part.lines_m[other] = grid.lines_m[other];
  }
  const auto line = [&](std::size_t k) { return grid.lines_m[axis].begin() + static_cast<std::ptrdiff_t>(k); };
  part.lines_m[axis].assign(line(from), line(to + 1));
  const auto cell = [&](std::size_t k) { return grid.cell_material.begin() + static_cast<std::ptrdiff_t>(k * layer); };
  part.cell_material.assign(cell(from), cell(to));
  return part;
}

}  // namespace

SystemRows assemble_rows(const Grid& grid, const SurfaceResistances& surfaces, RowRange rows) {
  const Lattice nodes = grid.nodes();
  const std::array<Face, 2> faces = environment_faces(surfaces);
  SystemRows part;
  part.rows = rows;
  part.unknowns = nodes.size();
  const auto local_rows = static_cast<Eigen::Index>(rows.size());
  part.capacity = Eigen::VectorXd::Zero(local_rows);
  part.loads = Eigen::MatrixXd::Zero(local_rows, static_cast<Eigen::Index>(faces.size()));
  part.faces.resize(faces.size());
  part.stiffness.resize(local_rows, static_cast<Eigen::Index>(nodes.size()));
  if (rows.size() == 0) return part;

  // The cells touching the range's node planes: from the plane below its
  // first to the plane above its last. Their sums are the whole grid's on
  // the range's nodes and on the edges from them to their neighbours.
  const std::size_t axis = outer_axis(grid);
  const std::size_t plane = nodes.size() / nodes.extent[axis];
  const std::size_t from = rows.first / plane, to = (rows.end - 1) / plane;
  const std::size_t low = from > 0 ? from - 1 : 0, high = std::min(to + 1, nodes.extent[axis] - 1);
  const CellSums sums = cell_sums(slab(grid, low, high));
  const std::size_t offset = low * plane;
  const auto edge = [&](std::size_t along, std::size_t node) { return sums.edge[along][node - offset]; };

  // A node's share of a face's area, as in assemble().
  const std::size_t dimension = grid.dimension();
  const std::array<std::vector<double>, kAxes> half_cells = half_cell_widths(grid);
  const auto fixed_by = [&](const LatticePoint& point) {
    int by = -1;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (on_face(faces[f], nodes, point) && !(faces[f].rs > 0)) by = static_cast<int>(f);
    }
    return by;
  };
  const auto surface = [&](const LatticePoint& point) {
    double to_environments = 0.0;
    for (const Face& face : faces) {
      if (!on_face(face, nodes, point) || !(face.rs > 0)) continue;
      double area = 1;
      for (std::size_t a = 0; a < dimension; ++a) {
        if (a != face.axis) area *= half_cells[a][point[a]];
      }
      to_environments += area / face.rs;
    }
    return to_environments;
  };

  std::vector<int> outer(rows.size() + 1, 0);
  std::vector<int> inner;
  std::vector<double> values;
  inner.reserve((2 * kAxes + 1) * rows.size());
  values.reserve((2 * kAxes + 1) * rows.size());
  std::vector<std::pair<int, double>> row;
  std::vector<std::vector<std::pair<int, double>>> terms(faces.size());
  std::array<Neighbour, 2 * kAxes> around{};
  for (std::size_t k = rows.first; k < rows.end; ++k) {
    const auto r = static_cast<Eigen::Index>(k - rows.first);
    const LatticePoint point = nodes.point(k);
    const int fixed = fixed_by(point);
    const double to_environments = surface(point);
    // The stencil in assemble()'s order: along every axis down, then up.
    std::size_t count = 0;
    for (std::size_t a = 0; a < kAxes; ++a) {
      if (point[a] > 0) {
        const std::size_t below = nodes.flat(Lattice::step(point, a, -1));
        around[count++] = {below, edge(a, below)};
      }
      if (point[a] + 1 < nodes.extent[a]) around[count++] = {nodes.flat(Lattice::step(point, a, 1)), edge(a, k)};
    }

    // The row of K: the column that stiffness_matrix() makes, K being symmetric.
    row.clear();
    double diagonal = to_environments;
    for (std::size_t c = 0; c < count; ++c) {
      const auto [other, g] = around[c];
      diagonal += g;
      row.emplace_back(static_cast<int>(other), fixed >= 0 || fixed_by(nodes.point(other)) >= 0 ? 0.0 : -g);
    }
    row.emplace_back(static_cast<int>(k), fixed >= 0 ? 1.0 : diagonal);
    std::sort(row.begin(), row.end());
    for (const auto& [column, value] : row) {
      inner.push_back(column);
      values.push_back(value);
    }
    outer[static_cast<std::size_t>(r) + 1] = static_cast<int>(inner.size());

    // The load and the capacity.
    if (fixed >= 0) {
      part.loads(r, fixed) = 1;
    } else {
      part.capacity[r] = sums.capacity[k - offset];
      for (std::size_t f = 0; f < faces.size(); ++f) {
        if (on_face(faces[f], nodes, point) && to_environments > 0)
          part.loads(r, static_cast<Eigen::Index>(f)) += to_environments;
      }
      for (std::size_t c = 0; c < count; ++c) {
        const int other_fixed = fixed_by(nodes.point(around[c].node));
        if (other_fixed >= 0) part.loads(r, other_fixed) += around[c].conductance;
      }
    }

    // This unknown's terms of every face's heat balance: its own node's
    // balance if it lies on the face, and its share of each neighbour's
    // on the face.
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (on_face(faces[f], nodes, point)) {
        double own = 0;
        for (std::size_t c = 0; c < count; ++c) own += around[c].conductance;
        terms[f].emplace_back(static_cast<int>(k), own);
      }
      for (std::size_t c = 0; c < count; ++c) {
        if (on_face(faces[f], nodes, nodes.point(around[c].node)))
          terms[f].emplace_back(static_cast<int>(k), -around[c].conductance);
      }
    }
  }
  part.stiffness = Eigen::Map<const Eigen::SparseMatrix<double, Eigen::RowMajor>>(
      local_rows, static_cast<Eigen::Index>(nodes.size()), static_cast<Eigen::Index>(inner.size()), outer.data(),
      inner.data(), values.data());

  // The terms summed per unknown in assemble()'s order (sorted by value).
  for (std::size_t f = 0; f < faces.size(); ++f) {
    FaceFlow& flow = part.faces[f];
    std::sort(terms[f].begin(), terms[f].end());
    for (const auto& [unknown, g] : terms[f]) {
      if (!flow.unknown.empty() && flow.unknown.back() == unknown) {
        flow.conductance_W_per_mK.back() += g;
        continue;
      }
      flow.unknown.push_back(unknown);
      flow.conductance_W_per_mK.push_back(g);
      const auto k = static_cast<std::size_t>(unknown);
      flow.capacity_J_per_mK.push_back(on_face(faces[f], nodes, nodes.point(k)) ? sums.capacity[k - offset] : 0.0);
    }
  }
  return part;
}

}  // namespace heatcap::section
