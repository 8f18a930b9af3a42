#include "flows_and_field/junction_flows.h"

#include <complex>

#include "flows_and_field/adjoint_correction.h"

namespace heatcap::section {

using Complexd = std::complex<double>;

Eigen::MatrixXcd junction_flows(const JunctionSystem& js, double period_s, const Eigen::MatrixXcd& temperatures) {
  const double omega = angular_frequency(period_s);
  const auto count = static_cast<Eigen::Index>(js.surface.size());
  const std::vector<int>& unknown = js.system.unknown_of_node;
  const Lattice& nodes = js.nodes;
  Eigen::MatrixXcd flows = Eigen::MatrixXcd::Zero(count, count);
  for (Eigen::Index s = 0; s < count; ++s) {
    auto theta = [&](std::size_t node) { return temperatures(unknown[node], s); };
    // Through the surface resistances, G (θ_env − θ_node); at a fixed node
    // what they bring is kept to be taken from its balance.
    std::vector<Complexd> brought(nodes.size(), 0.0);
    for (Eigen::Index e = 0; e < count; ++e) {
      for (const auto& [node, g] : js.surface[static_cast<std::size_t>(e)]) {
        const Complexd q = g * ((e == s ? 1.0 : 0.0) - theta(node));
        flows(e, s) += q;
        brought[node] += q;
      }
    }
    // A fixed node's heat balance, conduction into the body and storage,
    // less what its surface resistances bring, shared by its weights.
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      if (js.fixed_by[k].empty()) continue;
      const LatticePoint point = nodes.point(k);
      Complexd balance = Complexd(0, omega * js.node_capacity[k]) * theta(k);
      for (std::size_t axis = 0; axis < kAxes; ++axis) {
        if (point[axis] > 0) {
          const std::size_t below = nodes.flat(Lattice::step(point, axis, -1));
          balance += js.edge[axis][below] * (theta(k) - theta(below));
        }
        if (point[axis] + 1 < nodes.extent[axis]) {
          const std::size_t above = nodes.flat(Lattice::step(point, axis, 1));
          balance += js.edge[axis][k] * (theta(k) - theta(above));
        }
      }
      for (const auto& [e, weight] : js.fixed_by[k]) flows(e, s) += weight * (balance - brought[k]);
    }
  }
  return flows;
}

Eigen::MatrixXcd corrected_junction_flows(const JunctionSystem& js, double period_s,
                                          const Eigen::MatrixXcd& temperatures) {
  const Eigen::MatrixXcd exact = with_decoupled_nodes_exact(js.system, period_s, temperatures);
  // The flows are taken through the surface resistances and the fixed
  // nodes' weights: w_a is 0 on every coupled node.
  return junction_flows(js, period_s, exact) + adjoint_correction(js.system, period_s, exact, {});
}

Eigen::VectorXd node_weights(const JunctionSystem& js, const Eigen::MatrixXd& steady, std::size_t node) {
  return steady.row(js.system.unknown_of_node[node]).transpose();
}

}  // namespace heatcap::section
