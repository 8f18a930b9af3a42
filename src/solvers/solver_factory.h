#pragma once

#include <limits>
#include <memory>

#include "grid/lattice.h"
#include "solvers/row_solver.h"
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
  /// it; multigrid for three-dimensional ones where the build has hypre,
  /// else the reduced-order model if its factor fits the memory; the LU
  /// for one-dimensional grids and otherwise.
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

/// Whether a kind solves a wall section's system spread over the solving
/// processes, each assembling and holding only its rows (a RowSolver): the
/// PETSc solver, in a build with it.
bool solves_rows(SolverKind kind);

/// A RowSolver of that kind, where solves_rows(kind).
std::unique_ptr<RowSolver> make_row_solver(SolverKind kind);

/// The non-zeros of the Cholesky factor of K on a grid's nodes, estimated
/// from a nested dissection of the node lattice (each separator a dense
/// triangle coupled to the box's faces), scaled to the fill that CHOLMOD's
/// ordering leaves on the grids of bench/section-solvers-3d.
double cholesky_factor_non_zeros(const Lattice& nodes);

/// The peak memory in bytes of the reduced-order model on a grid's nodes:
/// the factor, its basis of a few hundred vectors and the system.
double reduced_order_memory_bytes(const Lattice& nodes);

/// The solver that a kind means for a grid's nodes, automatic resolved for
/// memory_bytes of memory: on a three-dimensional grid multigrid where the
/// build has it, else the reduced-order model if reduced_order_memory_bytes()
/// fits into it, else the LU. Two-dimensional grids take the reduced-order
/// model whatever their size, one-dimensional ones the LU.
SolverKind chosen_solver(SolverKind kind, const Lattice& nodes, double memory_bytes);

/// A solver of that kind (automatic: as for a two-dimensional grid). A
/// reduced-order model or multigrid solver in a build without it fails
/// with the reason.
std::unique_ptr<SectionSolver> make_solver(SolverKind kind);

}  // namespace heatcap::section
