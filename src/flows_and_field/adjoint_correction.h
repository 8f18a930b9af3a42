#pragma once

#include <Eigen/Core>
#include <vector>

#include "assembly/system.h"

namespace heatcap::section {

/// The flows of solutions iterated to a residual rather than solved to
/// rounding, made accurate to the square of that residual.
///
/// A flow from environment a for the load of environment b is an affine
/// function of that load's solution, J_a(θ_b) = c_ab + g_aᵀ θ_b. A solution
/// θ̃ = θ − e short of the exact θ leaves the residual r = b − A θ̃ = A e
/// (A = K + iωC), so that J_a(θ) = J_a(θ̃) + z_aᵀ r for the adjoint z_a of
/// Aᵀ z_a = g_a. A is symmetric (Aᵀ = A, not Hermitian), and the adjoint is
/// made of the loads' own solutions: z_a = w_a − θ_a for any w_a with
/// A w_a − b_a = g_a. With the iterated θ̃_a in place of θ_a the corrected
/// flow J_a(θ̃_b) + (w_a − θ̃_a)ᵀ r_b is J_a(θ_b) + e_aᵀ A e_b, where the
/// uncorrected J_a(θ̃_b) is J_a(θ_b) − g_aᵀ e_b.
///
/// Where a flow is a heat balance summed over the nodes of a face through
/// surface resistances (a wall section's flows), w_a is 1 on those nodes
/// and 0 elsewhere: A s_a is the balance plus the surface conductances, and
/// b_a is those conductances. Where a flow is taken through the surface
/// resistances, G (δ_ab − θ_node), and at fixed nodes through the weights
/// their loads have (a junction's flows), w_a is 0 on every coupled node:
/// g_a + b_a vanishes there. A node whose row of A holds nothing off its
/// diagonal (a node at an imposed temperature, a node outside a junction's
/// body) has an adjoint of its own, not w_a − θ_a; its value is therefore
/// taken exactly, b_j / A_jj, which leaves no residual there.

/// The solutions (a column per load) with every decoupled node's value
/// (a row of A with nothing off its diagonal) its exact b_j / A_jj.
Eigen::MatrixXcd with_decoupled_nodes_exact(const SectionSystem& system, double period_s,
                                            const Eigen::MatrixXcd& temperatures);

/// The first-order part of the flows' error, to be added to the flows of
/// the solutions it is given (which should have their decoupled nodes
/// exact): element (a, b) is (w_a − θ_a)ᵀ (b_b − A θ_b), w_a being 1 on
/// the unknowns unit_unknowns[a] (none if it has no entry a) and 0
/// elsewhere.
Eigen::MatrixXcd adjoint_correction(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures,
                                    const std::vector<std::vector<int>>& unit_unknowns);

}  // namespace heatcap::section
