#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "solvers/row_solver.h"
#include "solvers/solver.h"

namespace heatcap::section {

/// When the iterations of PetscKrylov stop.
struct PetscKrylovSettings {
  /// A load is solved once its relative residual ‖b − Aθ‖₂ / ‖b‖₂ is below
  /// this, for the steady state and the periods alike: a wall section
  /// divided among processes takes its flows straight from the rows'
  /// temperatures, without the adjoint correction, which keeps them within
  /// 10⁻⁹ of the LU's as the multigrid solver's steady state is.
  double tolerance = 1e-11;
  /// The most iterations per load before the solve counts as not converged.
  int most_iterations = 500;
};

/// An iterative solver spread over the processes of an MPI launcher: the
/// complex-symmetric system (K + iωC) θ = b of every period by PETSc's
/// right-preconditioned GMRES, one load at a time, preconditioned by
/// PETSc's smoothed-aggregation algebraic multigrid (GAMG) of the real
/// symmetric positive definite K + ωC, held in complex storage; the steady
/// state by conjugate gradients on K. As in MultigridCocg, the
/// preconditioned matrix's field of values lies on the segment from 1 to i,
/// so every period takes about the iterations of the steady state. (COCG,
/// PETSc's conjugate gradients with the unconjugated form, would be the
/// short recurrence, but PETSc breaks it off; see set_method.) The residual
/// that stops the iterations is the true one, ‖b − Aθ‖₂, and the solution
/// is confirmed by computing it afresh; iterations whose own residual ran
/// below it restart from the solution reached. A load that does not get
/// there within the most iterations, whose iterations break down, or whose
/// restarts stop halving the residual fails with the period and the
/// residual reached.
///
/// The matrices and vectors are PETSc's on MPI's world, each process
/// holding the rows of its share (contiguous ranges of the nodes numbered
/// row by row: strips or slabs of the grid). As a RowSolver each process
/// gives it only its own rows (SystemRows, PETSc's split as
/// SolvingProcesses::share makes it) and gets back their solutions: no
/// process holds the whole system. As a SectionSolver every process gives
/// it the same whole system, of which it takes the process's rows, and
/// the solution is gathered to every process, which then goes on with the
/// same temperatures. Without a launcher the process is a world of one. Every process must
/// therefore ask for the same solves in the same order. The first solver of
/// a process starts MPI (see start_mpi) and PETSc, which is finalised at
/// exit. PETSc keeps global state: every call of every PetscKrylov of a
/// process is serialised, and one solver solves the periods one after
/// another (periods_in_parallel() is false), which also keeps the
/// processes' collective calls in one order. Options of PETSc's with the
/// prefix "section_" (e.g. -section_ksp_type tfqmr, -section_pc_type jacobi
/// in PETSC_OPTIONS) replace the method for measurements. Built only with
/// PETSc (HEATCAP_HAVE_PETSC).
class PetscKrylov : public SectionSolver, public RowSolver {
 public:
  explicit PetscKrylov(const PetscKrylovSettings& settings = {});
  ~PetscKrylov() override;
  PetscKrylov(const PetscKrylov&) = delete;
  PetscKrylov& operator=(const PetscKrylov&) = delete;

  /// The nodes row by row: the processes' shares are ranges of rows.
  std::vector<int> node_order(const Lattice& nodes) const override;

  void prepare(const SectionSystem& system) override;
  Result<SteadySolution> solve_steady() override;
  Result<PeriodSolution> solve_period(double period_s) override;

  void prepare(const SystemRows& rows) override;
  Result<RowSolution> solve(double period_s) override;

  /// One period's working memory on this process: its share of the two
  /// matrices and of the multigrid hierarchy, and the solutions it keeps
  /// (the whole ones where they are gathered).
  double period_memory_bytes() const override;
  bool periods_in_parallel() const override { return false; }
  bool iterated() const override { return true; }

  /// The most iterations a load of the last solve took.
  int last_iterations() const { return last_iterations_; }

 private:
  class Krylov;

  /// This process's rows: those given, or its share of the whole system's.
  const SystemRows& rows_of_process();

  /// The temperatures of this process's rows for every load for the angular
  /// frequency ω (0: the steady state), column by column, and those of
  /// every node gathered into `whole` if it is given; or why a load failed.
  Result<RowSolution> solved(double omega, const std::string& period, Eigen::MatrixXcd* whole);

  PetscKrylovSettings settings_;
  const SectionSystem* system_ = nullptr;
  const SystemRows* rows_ = nullptr;
  std::optional<SystemRows> own_rows_;
  std::unique_ptr<Krylov> krylov_;
  int last_iterations_ = 0;
};

}  // namespace heatcap::section
