#include "assembly/system.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <utility>

namespace heatcap::section {
namespace {

struct Face {
  std::size_t row;  // node row j of the face
  double rs;        // m²·K/W
};

}  // namespace

double angular_frequency(double period_s) { return period_s > 0 ? 2 * std::numbers::pi / period_s : 0.0; }

SectionSystem assemble(const Grid& grid, const SurfaceResistances& surfaces, const std::vector<int>& node_order) {
  const std::size_t nx = grid.nodes_x(), ny = grid.nodes_y(), cx = grid.cells_x();
  const std::size_t n = grid.node_count();
  auto node = [nx](std::size_t i, std::size_t j) { return j * nx + i; };

  // Conductances of the edges between neighbouring nodes and the lumped
  // capacities, cell by cell: a cell gives each of its four edges the
  // conductance of its half next to that edge.
  std::vector<double> east(n, 0.0), north(n, 0.0), capacity(n, 0.0);
  for (std::size_t j = 0; j + 1 < ny; ++j) {
    const double dy = grid.y_m[j + 1] - grid.y_m[j];
    for (std::size_t i = 0; i + 1 < nx; ++i) {
      const double dx = grid.x_m[i + 1] - grid.x_m[i];
      const Material& m = grid.materials[static_cast<std::size_t>(grid.cell_material[j * cx + i])];
      const double along_x = m.conductivity_W_per_mK * (dy / 2) / dx;
      const double along_y = m.conductivity_W_per_mK * (dx / 2) / dy;
      east[node(i, j)] += along_x;
      east[node(i, j + 1)] += along_x;
      north[node(i, j)] += along_y;
      north[node(i + 1, j)] += along_y;
      const double quarter = m.density_kg_per_m3 * m.specific_heat_J_per_kgK * dx * dy / 4;
      for (const std::size_t corner : {node(i, j), node(i + 1, j), node(i, j + 1), node(i + 1, j + 1)}) {
        capacity[corner] += quarter;
      }
    }
  }

  // The share of the face of every node along x: half of each cell beside it.
  std::vector<double> face_share(nx, 0.0);
  for (std::size_t i = 0; i + 1 < nx; ++i) {
    const double half = (grid.x_m[i + 1] - grid.x_m[i]) / 2;
    face_share[i] += half;
    face_share[i + 1] += half;
  }
  const std::array<Face, 2> faces = {Face{0, surfaces.side1_m2K_per_W}, Face{ny - 1, surfaces.side2_m2K_per_W}};
  std::vector<double> surface(n, 0.0);  // to the environment, W/(m·K)
  std::vector<int> fixed_by(n, -1);     // the face whose environment fixes the node
  for (std::size_t f = 0; f < 2; ++f) {
    for (std::size_t i = 0; i < nx; ++i) {
      if (faces[f].rs > 0) {
        surface[node(i, faces[f].row)] += face_share[i] / faces[f].rs;
      } else {
        fixed_by[node(i, faces[f].row)] = static_cast<int>(f);
      }
    }
  }

  SectionSystem system;
  system.unknown_of_node = node_order;
  std::vector<std::size_t> node_of_unknown(n);
  for (std::size_t k = 0; k < n; ++k) node_of_unknown[static_cast<std::size_t>(node_order[k])] = k;

  // The neighbours of a node with the conductance to each.
  auto neighbours = [&](std::size_t k, std::array<std::pair<std::size_t, double>, 4>& out) {
    const std::size_t i = k % nx, j = k / nx;
    std::size_t count = 0;
    if (i > 0) out[count++] = {k - 1, east[k - 1]};
    if (i + 1 < nx) out[count++] = {k + 1, east[k]};
    if (j > 0) out[count++] = {k - nx, north[k - nx]};
    if (j + 1 < ny) out[count++] = {k + nx, north[k]};
    return count;
  };

  // The matrix column by column in the unknowns' order; the pattern is the
  // full five-point stencil, fixed nodes included, so that it is the same
  // whatever the surface resistances.
  std::vector<int> outer(n + 1, 0);
  std::vector<int> inner;
  std::vector<double> values;
  inner.reserve(5 * n);
  values.reserve(5 * n);
  system.capacity = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
  system.load1 = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
  system.load2 = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
  std::array<std::pair<std::size_t, double>, 4> around{};
  std::vector<std::pair<int, double>> column;
  for (std::size_t u = 0; u < n; ++u) {
    const std::size_t k = node_of_unknown[u];
    const std::size_t count = neighbours(k, around);
    column.clear();
    double diagonal = surface[k];
    for (std::size_t c = 0; c < count; ++c) {
      const auto [other, g] = around[c];
      diagonal += g;
      const bool either_fixed = fixed_by[k] >= 0 || fixed_by[other] >= 0;
      column.emplace_back(node_order[other], either_fixed ? 0.0 : -g);
    }
    column.emplace_back(static_cast<int>(u), fixed_by[k] >= 0 ? 1.0 : diagonal);
    std::sort(column.begin(), column.end());
    for (const auto& [row, value] : column) {
      inner.push_back(row);
      values.push_back(value);
    }
    outer[u + 1] = static_cast<int>(inner.size());

    const auto uu = static_cast<Eigen::Index>(u);
    if (fixed_by[k] >= 0) {
      (fixed_by[k] == 0 ? system.load1 : system.load2)[uu] = 1;
      continue;
    }
    system.capacity[uu] = capacity[k];
    const std::size_t j = k / nx;
    if (j == 0 && surface[k] > 0) system.load1[uu] += surface[k];
    if (j == ny - 1 && surface[k] > 0) system.load2[uu] += surface[k];
    // A fixed neighbour's known temperature moves to the right-hand side.
    for (std::size_t c = 0; c < count; ++c) {
      const auto [other, g] = around[c];
      if (fixed_by[other] == 0) system.load1[uu] += g;
      if (fixed_by[other] == 1) system.load2[uu] += g;
    }
  }
  const auto size = static_cast<Eigen::Index>(n);
  system.stiffness = Eigen::Map<const Eigen::SparseMatrix<double>>(size, size, static_cast<Eigen::Index>(inner.size()),
                                                                   outer.data(), inner.data(), values.data());

  // The heat balance of the face nodes, with the full conductances of the
  // grid (whether the face is fixed or not).
  for (std::size_t f = 0; f < 2; ++f) {
    FaceFlow& flow = f == 0 ? system.face1 : system.face2;
    std::vector<std::pair<int, double>> terms;
    for (std::size_t i = 0; i < nx; ++i) {
      const std::size_t k = node(i, faces[f].row);
      const std::size_t count = neighbours(k, around);
      double diagonal = 0;
      for (std::size_t c = 0; c < count; ++c) {
        diagonal += around[c].second;
        terms.emplace_back(node_order[around[c].first], -around[c].second);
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
    for (std::size_t i = 0; i < nx; ++i) {
      const std::size_t k = node(i, faces[f].row);
      const auto at = std::lower_bound(flow.unknown.begin(), flow.unknown.end(), node_order[k]);
      flow.capacity_J_per_mK[static_cast<std::size_t>(at - flow.unknown.begin())] = capacity[k];
    }
  }
  return system;
}

}  // namespace heatcap::section
