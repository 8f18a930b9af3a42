#pragma once

#include <Eigen/Core>

#include "assembly/system.h"
#include "base/result.h"

namespace heatcap::section {

/// The solutions of a range of rows for one period (or the steady state):
/// the temperatures of the range's unknowns, a column per load, and the
/// relative residual ‖b − Aθ‖₂ / ‖b‖₂ of the whole system that the solver
/// computed afresh from the solution, the largest over the loads.
struct RowSolution {
  Eigen::MatrixXcd temperatures;
  double residual = 0;
};

/// Solves a system whose rows are spread over the solving processes (see
/// SolvingProcesses), each process holding one range of them (SystemRows)
/// and no process the whole: every process makes one, prepares it with its
/// rows and asks for the same periods in the same order, the solver's calls
/// being collective. The rows must outlive the solver's use of them.
class RowSolver {
 public:
  virtual ~RowSolver() = default;

  /// Takes this process's rows; the ranges of the processes, in the order
  /// of their ranks, are a partition of the unknowns.
  virtual void prepare(const SystemRows& rows) = 0;

  /// The period of period_s seconds, the steady state for 0, on this
  /// process's rows; or why it could not be solved, the same on every process.
  virtual Result<RowSolution> solve(double period_s) = 0;

  /// The memory in bytes that a period takes on this process, estimated
  /// after the steady state has been solved.
  virtual double period_memory_bytes() const = 0;
};

}  // namespace heatcap::section
