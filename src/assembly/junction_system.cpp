/*
 * Turns a gridded drawing with void cells into the linear system for its node temperatures.
 * exposed_faces finds where body meets void or the drawing's edge, face_boundaries matches those
 * faces to boundary segments by geometry, and assemble_junction calls both, then spreads each
 * matched face's area over its corner nodes as conductances or fixing weights. These per-node sums
 * feed both stiffness_matrix and the loads, so the two sides of the equations have to agree on
 * which nodes are held.
 */
#include "assembly/junction_system.h"

#include "assembly/cell_sums.h"
#include "assembly/stiffness_matrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace heatcap::section {
namespace {

// Makes no bounds check of its own, so exposed_faces tests the index before each call.
bool is_body(const Grid& grid, const LatticePoint& cell) {
  return grid.cell_material[grid.cells().flat(cell)] != JunctionPaint::kVoid;
}

/// Whether an exposed face lies on a boundary segment (a rectangle in three
/// dimensions), whose edges are grid lines.
bool on_segment(const Grid& grid, const ExposedFace& face, const JunctionBoundary& b) {
  double extent_m = 0;
  for (const std::vector<double>& lines : grid.lines_m) {
    if (!lines.empty()) extent_m = std::max(extent_m, lines.back());
  }
  // The slack scales with the largest last grid line of all axes: a drawing reaching 2 m allows
  // 2e-9 m of rounding.
  const double tolerance = 1e-9 * extent_m;
  if (b.normal_axis() != face.normal_axis) return false;
  const std::array<std::pair<double, double>, kAxes> edges = {std::pair{b.x0_m, b.x1_m}, std::pair{b.y0_m, b.y1_m},
                                                              std::pair{b.z0_m, b.z1_m}};
  const std::size_t normal = face.normal_axis;
  // Only the first edge along the normal is compared, so the segment is taken as flat in that
  // direction.
  if (std::abs(grid.lines_m[normal][face.at[normal]] - edges[normal].first) > tolerance) return false;
  for (std::size_t axis = 0; axis < grid.dimension(); ++axis) {
    if (axis == normal) continue;
    // The whole face must fit between the segment's edges; a face that is only partly covered does
    // not count.
    const double from = grid.lines_m[axis][face.at[axis]], to = grid.lines_m[axis][face.at[axis] + 1];
    if (from < edges[axis].first - tolerance || to > edges[axis].second + tolerance) return false;
  }
  return true;
}

}  // namespace

std::vector<ExposedFace> exposed_faces(const Grid& grid) {
  std::vector<ExposedFace> faces;
  const Lattice nodes = grid.nodes();
  // The faces across each axis in turn: on a line of that axis, between the
  // cell before it and the cell after it, spanning one cell of each other
  // axis of the grid.
  const std::size_t dimension = grid.dimension();
  for (std::size_t normal = 0; normal < dimension; ++normal) {
    std::array<std::size_t, kAxes - 1> spanned{};
    std::size_t spans = 0;
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      if (axis != normal) spanned[spans++] = axis;
    }
    Lattice faces_here = grid.cells();
    // Cells in a row have one more line than their number, so 3 cells give positions 0 to 3, both
    // outer edges included.
    ++faces_here.extent[normal];
    for (std::size_t k = 0; k < faces_here.size(); ++k) {
      const LatticePoint at = faces_here.point(k);
      // The index test short-circuits before a cell outside the grid is read; a missing cell
      // counts as not body, which exposes body cells at the drawing's edge.
      const bool before = at[normal] > 0 && is_body(grid, Lattice::step(at, normal, -1));
      const bool after = at[normal] < grid.cells(normal) && is_body(grid, at);
      if (before == after) continue;
      ExposedFace face;
      face.normal_axis = normal;
      face.at = at;
      face.corner_count = std::size_t{1} << spans;
      face.area_m2 = 1;
      for (std::size_t s = 0; s < spans; ++s) {
        const std::vector<double>& lines = grid.lines_m[spanned[s]];
        face.area_m2 *= lines[at[spanned[s]] + 1] - lines[at[spanned[s]]];
      }
      for (std::size_t corner = 0; corner < face.corner_count; ++corner) {
        LatticePoint node = at;
        // Bit s of the corner number moves the node up along spanned axis s. In three dimensions
        // corner 2 (binary 10) moves along the second spanned axis only; in the plane corners 0
        // and 1 are the segment's ends.
        for (std::size_t s = 0; s < spans; ++s) node[spanned[s]] += (corner >> s) & 1;
        face.nodes[corner] = nodes.flat(node);
      }
      faces.push_back(face);
    }
  }
  return faces;
}

FaceBoundaries face_boundaries(const Grid& grid, const std::vector<ExposedFace>& faces,
                               const std::vector<JunctionBoundary>& boundaries) {
  FaceBoundaries result;
  result.boundary_of_face.assign(faces.size(), -1);
  std::vector<char> used(boundaries.size(), 0);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    for (std::size_t b = 0; b < boundaries.size(); ++b) {
      if (!on_segment(grid, faces[f], boundaries[b])) continue;
      // Marked before the overlap test, so a boundary whose faces all belong to earlier boundaries
      // is not reported as unused.
      used[b] = 1;
      if (result.boundary_of_face[f] >= 0) {
        // Keeps the smallest second index over all faces: with one face on boundaries 0 and 2 and
        // a later one on 0 and 1, overlapping ends as 1 and overlapped as 0.
        if (result.overlapping < 0 || static_cast<int>(b) < result.overlapping) {
          result.overlapping = static_cast<int>(b);
          result.overlapped = result.boundary_of_face[f];
        }
        continue;
      }
      result.boundary_of_face[f] = static_cast<int>(b);
    }
  }
  for (std::size_t b = 0; b < boundaries.size(); ++b) {
    if (!used[b]) {
      result.unused = static_cast<int>(b);
      break;
    }
  }
  return result;
}

// node_order must be a permutation of the grid's nodes, and each matched boundary's environment
// must be below environments, because both are used directly as indices.
JunctionSystem assemble_junction(const Grid& grid, const std::vector<JunctionBoundary>& boundaries,
                                 std::size_t environments, BoundaryResistance resistance,
                                 const std::vector<int>& node_order) {
  const Lattice nodes = grid.nodes();
  const std::size_t n = nodes.size();
  JunctionSystem js;
  js.nodes = nodes;

  // Conductances and capacities cell by cell, as in a section; void cells
  // give nothing.
  CellSums sums = cell_sums(grid);
  js.edge = std::move(sums.edge);
  js.node_capacity = std::move(sums.capacity);
  js.body_node = std::move(sums.in_body);

  // The boundaries' faces: conductances to the environments, and the
  // areas by which environments fix nodes.
  const std::vector<ExposedFace> faces = exposed_faces(grid);
  const FaceBoundaries on = face_boundaries(grid, faces, boundaries);
  std::vector<std::vector<double>> conductance(environments, std::vector<double>(n, 0.0));
  std::vector<std::vector<double>> fixed_area(environments, std::vector<double>(n, 0.0));
  std::vector<char> fixed(n, 0);
  js.surface_nodes.assign(environments, {});
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (on.boundary_of_face[f] < 0) continue;
    const JunctionBoundary& b = boundaries[static_cast<std::size_t>(on.boundary_of_face[f])];
    const auto e = static_cast<std::size_t>(b.environment);
    const double rs = resistance == BoundaryResistance::flows ? b.rs_m2K_per_W : b.rs_for_temperatures();
    // Each corner takes an equal share of the face.
    const auto corners = static_cast<double>(faces[f].corner_count);
    for (const std::size_t node : faces[f].corners()) {
      js.surface_nodes[e].push_back(node);
      // In the plane, a face of area 0.02 with Rs 0.04 gives each of its two corners 0.01 / 0.04 =
      // 0.25 of conductance. A zero Rs would divide by zero here, so it adds to the fixing areas
      // instead.
      if (rs > 0) {
        conductance[e][node] += faces[f].area_m2 / corners / rs;
      } else {
        fixed_area[e][node] += faces[f].area_m2 / corners;
        fixed[node] = 1;
      }
    }
  }
  for (std::vector<std::size_t>& list : js.surface_nodes) {
    // Neighbouring faces share corner nodes, so the list holds repeats; unique removes only
    // adjacent ones and needs the sort first.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  js.surface.assign(environments, {});
  js.fixed_by.assign(n, {});
  for (std::size_t k = 0; k < n; ++k) {
    // Dividing by the total makes a fixed node's weights sum to 1: areas 0.01 and 0.03 from two
    // environments give 0.25 and 0.75.
    double total = 0;
    for (std::size_t e = 0; e < environments; ++e) total += fixed_area[e][k];
    for (std::size_t e = 0; e < environments; ++e) {
      if (fixed[k] && fixed_area[e][k] > 0) js.fixed_by[k].emplace_back(static_cast<int>(e), fixed_area[e][k] / total);
      if (conductance[e][k] > 0) js.surface[e].emplace_back(k, conductance[e][k]);
    }
  }

  // The matrix in the unknowns' order, the pattern the full stencil
  // whatever the boundaries; nodes fixed or outside the body are held.
  SectionSystem& system = js.system;
  system.unknown_of_node = node_order;
  std::vector<double> to_environments(n, 0.0);
  for (std::size_t e = 0; e < environments; ++e) {
    for (std::size_t k = 0; k < n; ++k) to_environments[k] += conductance[e][k];
  }
  std::vector<std::uint8_t> held(n);
  for (std::size_t k = 0; k < n; ++k) held[k] = fixed[k] || !js.body_node[k];
  system.stiffness = stiffness_matrix(nodes, js.edge, to_environments, held, node_order);

  system.capacity = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
  system.loads = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(environments));
  for (std::size_t k = 0; k < n; ++k) {
    if (!js.body_node[k]) continue;
    const auto uu = static_cast<Eigen::Index>(node_order[k]);
    if (fixed[k]) {
      // The row is that of the identity, so the load is the imposed temperature itself. Capacity
      // stays 0, which keeps storage out of this row.
      for (const auto& [e, weight] : js.fixed_by[k]) system.loads(uu, e) = weight;
      continue;
    }
    // A fixed neighbour's known temperature moves to the right-hand side.
    const LatticePoint point = nodes.point(k);
    for (std::size_t axis = 0; axis < kAxes; ++axis) {
      for (const int by : {-1, 1}) {
        if (by < 0 ? point[axis] == 0 : point[axis] + 1 >= nodes.extent[axis]) continue;
        const std::size_t other = nodes.flat(Lattice::step(point, axis, by));
        if (!fixed[other]) continue;
        // An edge's conductance is stored at its lower node, so the downward edge is read from the
        // neighbour and the upward one from k.
        const double g = js.edge[axis][by < 0 ? other : k];
        // stiffness_matrix zeroes the coupling to a held neighbour but keeps g on the diagonal;
        // this load supplies the other half. With g = 2 and weights 0.25 and 0.75, the two
        // environments gain 0.5 and 1.5.
        for (const auto& [e, weight] : js.fixed_by[other]) system.loads(uu, e) += g * weight;
      }
    }
    system.capacity[uu] = js.node_capacity[k];
    for (std::size_t e = 0; e < environments; ++e) system.loads(uu, static_cast<Eigen::Index>(e)) += conductance[e][k];
  }
  return js;
}

}  // namespace heatcap::section
