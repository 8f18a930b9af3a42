#pragma once

#include <Eigen/Core>

#include "assembly/junction_system.h"

namespace heatcap::section {

/// The flows from every environment into a junction's body for a period's
/// (or the steady state's) solutions, one column per environment with unit
/// temperature amplitude: element (a, b) is the flow from environment a
/// when environment b has the unit amplitude and every other none, W/(m·K)
/// (the flows as JunctionSystem describes them). In the steady state every
/// column sums to 0 and, by reciprocity, the matrix is symmetric; the
/// coupling coefficients of ISO 10211 are L_ab = −F_ab for a ≠ b.
Eigen::MatrixXcd junction_flows(const JunctionSystem& js, double period_s, const Eigen::MatrixXcd& temperatures);

/// junction_flows for solutions iterated to a residual r: with the adjoint
/// correction (see adjoint_correction.h), accurate to ‖r‖² rather than ‖r‖.
Eigen::MatrixXcd corrected_junction_flows(const JunctionSystem& js, double period_s,
                                          const Eigen::MatrixXcd& temperatures);

/// The steady temperature of a node for unit temperature in each
/// environment: the weighting factors of the node (they sum to 1).
Eigen::VectorXd node_weights(const JunctionSystem& js, const Eigen::MatrixXd& steady, std::size_t node);

}  // namespace heatcap::section
