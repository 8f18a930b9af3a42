#pragma once

#include <memory>

#include "solvers/solver.h"

namespace heatcap::section {

/// The solvers a section can be solved with.
enum class SolverKind {
  /// A direct sparse LU factorisation per period (Eigen's supernodal
  /// SparseLU) on a nested-dissection numbering of the nodes.
  supernodal_lu,
};

std::unique_ptr<SectionSolver> make_solver(SolverKind kind);

}  // namespace heatcap::section
