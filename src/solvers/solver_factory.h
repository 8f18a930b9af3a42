#pragma once

#include <memory>

#include "grid/lattice.h"
#include "solvers/solver.h"

namespace heatcap::section {

/// The solvers a section can be solved with.
enum class SolverKind {
  /// A direct sparse LU factorisation per period (Eigen's supernodal
  /// SparseLU) on a nested-dissection numbering of the nodes.
  supernodal_lu,
  /// One Cholesky factorisation of the stiffness (CHOLMOD) and a reduced
  /// model of every period on a Krylov basis (ReducedOrderModel); only in
  /// a build with CHOLMOD.
  reduced_order,
  /// Conjugate orthogonal conjugate gradients preconditioned by algebraic
  /// multigrid (MultigridCocg), for grids too large to factorise; only in a
  /// build with hypre.
  multigrid_cocg,
  /// GMRES (conjugate gradients for the steady state) preconditioned by
  /// algebraic multigrid on PETSc (PetscKrylov), spread over the processes
  /// of an MPI launcher; only in a build with PETSc.
  petsc_krylov,
  /// The reduced-order model for two-dimensional grids where the build has
  /// it, the LU otherwise.
  automatic,
};

/// Whether this build has the reduced-order model (it was built with CHOLMOD).
bool reduced_order_available();

/// Whether this build has the multigrid solver (it was built with hypre).
bool multigrid_available();

/// Whether this build has the PETSc solver (it was built with PETSc).
bool petsc_available();

/// Whether a kind iterates rather than factorises: its memory grows with
/// the nodes alone, without fill.
bool iterative(SolverKind kind);

/// The rank of this process among the processes that solve together with
/// a solver of that kind: for the PETSc solver MPI's (MPI is started
/// here; 0 without a launcher), 0 for every other kind, which solves the
/// whole system in each process and never starts MPI here.
int solving_process_rank(SolverKind kind);

/// The solver that a kind means for a grid's nodes: automatic resolved.
SolverKind chosen_solver(SolverKind kind, const Lattice& nodes);

/// A solver of that kind (automatic: as for a two-dimensional grid). A
/// reduced-order model or multigrid solver in a build without it fails
/// with the reason.
std::unique_ptr<SectionSolver> make_solver(SolverKind kind);

}  // namespace heatcap::section
