/*
 * Solves the section's heat balance for unit amplitude in either environment and turns the
 * temperatures into flows through both faces. The periodic solver copies the stiffness pattern
 * once, then refills the values and factorises anew for each period, while the steady solve stays
 * in real arithmetic. Both give a pair of solutions, which flows_of combines with the face
 * coefficients at the same angular frequency.
 */
#include "section/section_solver.h"

#include <numbers>

namespace heatcap::section {

double angular_frequency(double period_s) { return period_s > 0 ? 2 * std::numbers::pi / period_s : 0.0; }

// Keeps a reference to the system, which must outlive the solver because every solve reads its
// stiffness, capacities and loads again.
template <typename Ordering>
PeriodicSolver<Ordering>::PeriodicSolver(const SectionSystem& system)
    : system_(system), matrix_(system.stiffness.cast<std::complex<double>>()) {
  // The loops over raw index and value arrays need entries without gaps between columns.
  matrix_.makeCompressed();
  diagonal_.resize(static_cast<std::size_t>(matrix_.cols()));
  for (Eigen::Index column = 0; column < matrix_.cols(); ++column) {
    for (Eigen::Index p = matrix_.outerIndexPtr()[column]; p < matrix_.outerIndexPtr()[column + 1]; ++p) {
      if (matrix_.innerIndexPtr()[p] == column) diagonal_[static_cast<std::size_t>(column)] = p;
    }
  }
  lu_.analyzePattern(matrix_);
}

template <typename Ordering>
bool PeriodicSolver<Ordering>::solve(double period_s, PeriodSolution& solution) {
  const double omega = angular_frequency(period_s);
  const double* stiffness = system_.stiffness.valuePtr();
  std::complex<double>* values = matrix_.valuePtr();
  // Assigning, not adding, clears the last period's iωC. Copying by position relies on both
  // matrices storing their entries in the same order.
  for (Eigen::Index p = 0; p < matrix_.nonZeros(); ++p) values[p] = stiffness[p];
  for (std::size_t column = 0; column < diagonal_.size(); ++column) {
    // Heat capacity enters only the diagonal, so the pattern analysed in the constructor holds for
    // every period.
    values[diagonal_[column]] += std::complex<double>(0, omega * system_.capacity[static_cast<Eigen::Index>(column)]);
  }
  lu_.factorize(matrix_);
  if (lu_.info() != Eigen::Success) {
    failure_ = lu_.lastErrorMessage();
    return false;
  }
  Eigen::MatrixXcd loads(matrix_.rows(), 2);
  loads.col(0) = system_.load1.cast<std::complex<double>>();
  loads.col(1) = system_.load2.cast<std::complex<double>>();
  const Eigen::MatrixXcd temperatures = lu_.solve(loads);
  solution.from1 = temperatures.col(0);
  solution.from2 = temperatures.col(1);
  return true;
}

bool solve_steady(const SectionSystem& system, SteadySolution& solution, std::string& failure,
                  std::size_t* factor_non_zeros) {
  Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::NaturalOrdering<int>> lu;
  lu.analyzePattern(system.stiffness);
  lu.factorize(system.stiffness);
  if (lu.info() != Eigen::Success) {
    failure = lu.lastErrorMessage();
    return false;
  }
  if (factor_non_zeros) *factor_non_zeros = static_cast<std::size_t>(lu.nnzL() + lu.nnzU());
  Eigen::MatrixXd loads(system.stiffness.rows(), 2);
  loads.col(0) = system.load1;
  loads.col(1) = system.load2;
  const Eigen::MatrixXd temperatures = lu.solve(loads);
  solution.from1 = temperatures.col(0);
  solution.from2 = temperatures.col(1);
  return true;
}

namespace {

Complexd face_flow(const FaceFlow& face, double omega, const Eigen::VectorXcd& temperatures) {
  Complexd sum = 0;
  for (std::size_t k = 0; k < face.unknown.size(); ++k) {
    const Complexd theta = temperatures[face.unknown[k]];
    // Each term is (G + iωC) θ; in the steady state ω is 0 and only the conductance remains.
    sum += Complexd(face.conductance_W_per_mK[k], omega * face.capacity_J_per_mK[k]) * theta;
  }
  return sum;
}

}  // namespace

SectionFlows flows_of(const SectionSystem& system, double period_s, const Eigen::VectorXcd& from1,
                      const Eigen::VectorXcd& from2) {
  const double omega = angular_frequency(period_s);
  return {face_flow(system.face1, omega, from1), face_flow(system.face2, omega, from1),
          face_flow(system.face1, omega, from2), face_flow(system.face2, omega, from2)};
}

// The member definitions are in this source file, so another ordering needs its own instantiation
// here.
template class PeriodicSolver<Eigen::NaturalOrdering<int>>;
template class PeriodicSolver<Eigen::COLAMDOrdering<int>>;

}  // namespace heatcap::section
