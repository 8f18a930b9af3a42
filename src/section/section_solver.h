#pragma once

#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <complex>

#include "section/assembly.h"
#include "section/section_flows.h"

namespace heatcap::section {

/// The two solutions of one period: the temperature of every unknown for
/// unit amplitude in environment 1, and in environment 2.
struct PeriodSolution {
  Eigen::VectorXcd from1, from2;
};

/// Solves a section system for one period after another with a sparse LU
/// factorisation (Eigen's supernodal SparseLU). The unknowns come in the
/// elimination order already (the system's numbering), so the solver keeps
/// it; the pattern is analysed once when the solver is made, and each period
/// only factorises the matrix K + iωC and solves for both environments.
///
/// A solver is not shared between threads; each thread makes its own.
template <typename Ordering = Eigen::NaturalOrdering<int>>
class PeriodicSolver {
 public:
  explicit PeriodicSolver(const SectionSystem& system);

  /// False, with the solver's message, when the matrix cannot be factorised.
  bool solve(double period_s, PeriodSolution& solution);
  const std::string& failure() const { return failure_; }

  /// The size of the last period's LU factors (non-zeros of L and U).
  std::size_t factor_non_zeros() const { return static_cast<std::size_t>(lu_.nnzL() + lu_.nnzU()); }

 private:
  const SectionSystem& system_;
  Eigen::SparseMatrix<std::complex<double>> matrix_;
  std::vector<Eigen::Index> diagonal_;  // position of each diagonal entry in the values
  Eigen::SparseLU<Eigen::SparseMatrix<std::complex<double>>, Ordering> lu_;
  std::string failure_;
};

/// The steady state (ω = 0) in real arithmetic: both solutions.
struct SteadySolution {
  Eigen::VectorXd from1, from2;
};
/// False, with the solver's message, when the matrix cannot be factorised;
/// `factor_non_zeros` (if given) receives the size of the LU factors.
bool solve_steady(const SectionSystem& system, SteadySolution& solution, std::string& failure,
                  std::size_t* factor_non_zeros = nullptr);

/// The flows into the section from both environments for a period's (or
/// the steady state's) two solutions; period 0 is the steady state.
SectionFlows flows_of(const SectionSystem& system, double period_s, const Eigen::VectorXcd& from1,
                      const Eigen::VectorXcd& from2);

/// ω = 2π / T in 1/s, 0 for the steady state (T = 0).
double angular_frequency(double period_s);

extern template class PeriodicSolver<Eigen::NaturalOrdering<int>>;
extern template class PeriodicSolver<Eigen::COLAMDOrdering<int>>;

}  // namespace heatcap::section
