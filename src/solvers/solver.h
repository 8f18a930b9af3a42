#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <vector>

#include "assembly/system.h"
#include "base/result.h"
#include "grid/lattice.h"

namespace heatcap::section {

/// The steady solutions (ω = 0) in real arithmetic: column e holds the
/// temperature of every unknown for unit temperature in environment e and
/// 0 in every other, one column per load of the system.
struct SteadySolution {
  Eigen::MatrixXd temperatures;
};

/// The solutions of one period, complex amplitudes, as above.
struct PeriodSolution {
  Eigen::MatrixXcd temperatures;
};

/// Solves the system of a section for the steady state and one period
/// after another: (K + iω C) θ = load for every environment's load.
///
/// The driver asks the solver for the order in which it wants the nodes
/// numbered, assembles the system in that order and hands it to prepare();
/// then it asks for the steady state, for the memory that a period needs,
/// and for the periods. The system must outlive the solver's use of it.
/// A solver is not shared between threads; each thread makes its own.
class SectionSolver {
 public:
  virtual ~SectionSolver() = default;

  /// The position in the solver's elimination order of every node of a
  /// grid's nodes: the numbering of the unknowns it wants assembled.
  virtual std::vector<int> node_order(const Lattice& nodes) const = 0;

  /// Takes the system and does what is the same for every period (e.g.
  /// analysing the pattern of the matrix).
  virtual void prepare(const SectionSystem& system) = 0;

  /// The steady state, ω = 0, in real arithmetic; or why the system could
  /// not be solved (a factorisation that failed), as a bad input.
  virtual Result<SteadySolution> solve_steady() = 0;

  /// The period of period_s seconds (> 0), or why it could not be solved.
  virtual Result<PeriodSolution> solve_period(double period_s) = 0;

  /// The memory in bytes that one more solver solving periods side by side
  /// with this one takes, estimated after the steady state has been solved.
  virtual double period_memory_bytes() const = 0;

  /// Whether the solutions are iterated to a tolerance on their residual
  /// rather than solved to rounding: their flows are then taken with the
  /// adjoint correction (corrected_coupling_flows, corrected_junction_flows),
  /// accurate to the square of the residual.
  virtual bool iterated() const { return false; }

  /// Whether more solvers side by side solve the periods sooner: false for
  /// a solver whose periods share their work, which then solves them all.
  virtual bool periods_in_parallel() const { return true; }
};

}  // namespace heatcap::section
