/*
 * Both functions work with A = K + iωC, one row by row, the other through each load's residual.
 * Rows that stand alone should get their exact values first, so that they leave only rounding in
 * those residuals.
 */
#include "flows_and_field/adjoint_correction.h"

#include <complex>

namespace heatcap::section {

using Complexd = std::complex<double>;

Eigen::MatrixXcd with_decoupled_nodes_exact(const SectionSystem& system, double period_s,
                                            const Eigen::MatrixXcd& temperatures) {
  const double omega = angular_frequency(period_s);
  const Eigen::SparseMatrix<double>& k = system.stiffness;
  Eigen::MatrixXcd exact = temperatures;
  // K is symmetric: column j holds row j.
  for (Eigen::Index j = 0; j < k.outerSize(); ++j) {
    double diagonal = 0;
    bool coupled = false;
    for (Eigen::SparseMatrix<double>::InnerIterator it(k, j); it; ++it) {
      if (it.row() == j) {
        diagonal = it.value();
      } else if (it.value() != 0) {
        coupled = true;
      }
    }
    const Complexd a_jj(diagonal, omega * system.capacity[j]);
    // A zero a_jj, as with neither stiffness nor capacity, cannot be divided by; the node keeps
    // its given value.
    if (coupled || a_jj == 0.0) continue;
    // With stiffness 3, omega 2, capacity 2 and load 5 this is 5 / (3 + 4i) = 0.6 − 0.8i.
    exact.row(j) = system.loads.row(j).cast<Complexd>() / a_jj;
  }
  return exact;
}

Eigen::MatrixXcd adjoint_correction(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures,
                                    const std::vector<std::vector<int>>& unit_unknowns) {
  const Complexd i_omega(0, angular_frequency(period_s));
  const Eigen::VectorXcd i_omega_capacity = i_omega * system.capacity.cast<Complexd>();
  const Eigen::Index count = temperatures.cols();
  Eigen::MatrixXcd correction(count, count);
  Eigen::VectorXcd residual;
  for (Eigen::Index b = 0; b < count; ++b) {
    // One load's residual at a time: a grid of a million nodes keeps one vector of it.
    residual = system.loads.col(b).cast<Complexd>() - system.stiffness * temperatures.col(b) -
               i_omega_capacity.cwiseProduct(temperatures.col(b));
    // −θ_aᵀ r_b, unconjugated: the adjoint of a complex-symmetric A.
    correction.col(b) = -temperatures.transpose() * residual;
    // Adds w_aᵀ r_b: for unknowns {2, 5}, residual[2] + residual[5]. The list may be empty but not
    // longer than count, since a is a row of correction.
    for (std::size_t a = 0; a < unit_unknowns.size(); ++a) {
      for (const int j : unit_unknowns[a]) correction(static_cast<Eigen::Index>(a), b) += residual[j];
    }
  }
  return correction;
}

}  // namespace heatcap::section
