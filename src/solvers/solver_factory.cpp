#include "solvers/solver_factory.h"

#include "solvers/supernodal_lu.h"

namespace heatcap::section {

std::unique_ptr<SectionSolver> make_solver(SolverKind kind) {
  switch (kind) {
    case SolverKind::supernodal_lu:
      break;
  }
  return std::make_unique<SupernodalLu<>>();
}

}  // namespace heatcap::section
