#pragma once

#include <limits>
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
  /// The reduced-order model for two-dimensional grids where the build has
  /// it, the LU otherwise; for three-dimensional grids the reduced-order
  /// model where its Cholesky factor fits the memory, else the multigrid
  /// solver where the build has it.
  automatic,
};

/// Whether this build has the reduced-order model (it was built with CHOLMOD).
bool reduced_order_available();

/// Whether this build has the multigrid solver (it was built with hypre).
bool multigrid_available();

/// The solver that a kind means for a grid's nodes: automatic resolved,
/// for a three-dimensional grid with the memory the solver may take, bytes.
SolverKind chosen_solver(SolverKind kind, const Lattice& nodes,
                         double memory_bytes = std::numeric_limits<double>::infinity());

/// The bytes of a Cholesky factor of a three-dimensional grid's stiffness,
/// estimated: nested dissection leaves about c · N^(4/3) non-zeros for N nodes.
double estimated_cholesky_bytes_3d(const Lattice& nodes);

/// A solver of that kind (automatic: as for a two-dimensional grid). A
/// reduced-order model or multigrid solver in a build without it fails
/// with the reason.
std::unique_ptr<SectionSolver> make_solver(SolverKind kind);

}  // namespace heatcap::section
