#pragma once

#include <Eigen/Core>
#include <cstddef>

#include "assembly/system.h"

namespace heatcap::section {

/// The processes that solve one system together, each holding a range of
/// its rows: MPI's world (started here) in a build with the PETSc solver,
/// whose processes are those of an MPI launcher, one without it; a world
/// of one otherwise. Every call but rank(), count() and share() is
/// collective: every process makes it, in the same order.
class SolvingProcesses {
 public:
  SolvingProcesses();

  int rank() const { return rank_; }
  int count() const { return count_; }

  /// This process's rows of a system of `unknowns` unknowns: PETSc's
  /// split, consecutive ranges in the order of the ranks, the first
  /// unknowns % count() of them one row longer.
  RowRange share(std::size_t unknowns) const;

  /// The sum of every process's part, on every process.
  Eigen::MatrixXcd summed(const Eigen::MatrixXcd& part) const;
  /// Whether any process says so, on every process.
  bool any(bool said) const;
  /// The largest of every process's value, on every process.
  double largest(double value) const;
  /// The rows of every process one under another on the first process (the
  /// whole of a system of `unknowns` unknowns, a column per load), nothing
  /// on the others.
  Eigen::MatrixXd gathered_on_first(const Eigen::MatrixXd& rows, std::size_t unknowns) const;
  /// The solving processes on this process's machine, which share its memory.
  int on_this_machine() const { return on_machine_; }

 private:
  int rank_ = 0, count_ = 1, on_machine_ = 1;
};

/// Ends every solving process at once with status 1 after printing the
/// message on this one's standard error, where MPI runs with more than one
/// process (a process that cannot go on would leave the others waiting in
/// collectives); returns otherwise, to end as one process does.
void abort_solving_processes(const char* message);

/// The exit status of the first process on every process, where MPI was
/// started (a process whose files or checks failed alone ends as the first
/// does, which alone speaks); the status itself otherwise. Collective
/// where MPI runs.
int first_process_status(int status);

}  // namespace heatcap::section
