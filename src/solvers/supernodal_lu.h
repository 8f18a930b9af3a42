#pragma once

#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <complex>
#include <new>
#include <string>
#include <vector>

#include "solvers/nested_dissection.h"
#include "solvers/solver.h"

namespace heatcap::section {

/// A direct solver: a sparse LU factorisation (Eigen's supernodal
/// SparseLU) of K + iωC for every period, and of K alone in real
/// arithmetic for the steady state. It numbers the nodes by nested
/// dissection and, with the default Ordering, eliminates them in that
/// numbering; the pattern of the complex matrix is analysed once in
/// prepare(), each period only factorises and solves for every environment.
template <typename Ordering = Eigen::NaturalOrdering<int>>
class SupernodalLu : public SectionSolver {
 public:
  std::vector<int> node_order(const Lattice& nodes) const override { return nested_dissection_order(nodes); }

  void prepare(const SectionSystem& system) override;
  Result<SteadySolution> solve_steady() override;
  Result<PeriodSolution> solve_period(double period_s) override;

  /// A complex factorisation takes about kBytesPerFactorNonZero per
  /// non-zero of the real steady-state factors of the same pattern.
  double period_memory_bytes() const override {
    return kBytesPerFactorNonZero * static_cast<double>(steady_factor_non_zeros_);
  }

  /// The size of the last factors (non-zeros of L and U): the steady
  /// state's, or the last period's once one has been solved.
  std::size_t factor_non_zeros() const { return factor_non_zeros_; }

 private:
  /// A complex value, its index and the working space of the supernodal
  /// factorisation (measured: about 28 to 35 bytes).
  static constexpr double kBytesPerFactorNonZero = 40;

  /// Factorises the matrix, or says why it could not.
  template <typename Lu, typename Matrix>
  static Status factorised(Lu& lu, const Matrix& matrix);

  const SectionSystem* system_ = nullptr;
  Eigen::SparseMatrix<std::complex<double>> matrix_;
  std::vector<Eigen::Index> diagonal_;  // position of each diagonal entry in the values
  Eigen::SparseLU<Eigen::SparseMatrix<std::complex<double>>, Ordering> lu_;
  std::size_t steady_factor_non_zeros_ = 0, factor_non_zeros_ = 0;
};

template <typename Ordering>
template <typename Lu, typename Matrix>
Status SupernodalLu<Ordering>::factorised(Lu& lu, const Matrix& matrix) {
  // SparseLU may leave info() at an earlier value when its memory runs out.
  try {
    lu.factorize(matrix);
  } catch (const std::bad_alloc&) {
    return out_of_memory_problem("the memory ran out while factorising the matrix");
  }
  if (lu.info() == Eigen::Success) return {};
  // SparseLU tells a memory that could not grow from a singular matrix by its message alone.
  std::string failure = lu.lastErrorMessage();
  if (failure.find("MEMORY") != std::string::npos) return out_of_memory_problem(std::move(failure));
  return bad_input(std::move(failure));
}

template <typename Ordering>
void SupernodalLu<Ordering>::prepare(const SectionSystem& system) {
  system_ = &system;
  matrix_ = system.stiffness.cast<std::complex<double>>();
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
Result<SteadySolution> SupernodalLu<Ordering>::solve_steady() {
  // The real factors keep the nodes' numbering whatever the periods' Ordering.
  Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::NaturalOrdering<int>> lu;
  lu.analyzePattern(system_->stiffness);
  if (Status factored = factorised(lu, system_->stiffness); !factored) return factored.problem();
  steady_factor_non_zeros_ = factor_non_zeros_ = static_cast<std::size_t>(lu.nnzL() + lu.nnzU());
  return SteadySolution{lu.solve(system_->loads)};
}

template <typename Ordering>
Result<PeriodSolution> SupernodalLu<Ordering>::solve_period(double period_s) {
  const double omega = angular_frequency(period_s);
  const double* stiffness = system_->stiffness.valuePtr();
  std::complex<double>* values = matrix_.valuePtr();
  for (Eigen::Index p = 0; p < matrix_.nonZeros(); ++p) values[p] = stiffness[p];
  for (std::size_t column = 0; column < diagonal_.size(); ++column) {
    values[diagonal_[column]] += std::complex<double>(0, omega * system_->capacity[static_cast<Eigen::Index>(column)]);
  }
  if (Status factored = factorised(lu_, matrix_); !factored) return factored.problem();
  factor_non_zeros_ = static_cast<std::size_t>(lu_.nnzL() + lu_.nnzU());
  const Eigen::MatrixXcd loads = system_->loads.cast<std::complex<double>>();
  return PeriodSolution{lu_.solve(loads)};
}

extern template class SupernodalLu<Eigen::NaturalOrdering<int>>;

}  // namespace heatcap::section
