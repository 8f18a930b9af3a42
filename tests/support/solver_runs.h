#pragma once

// What the solver tests ask of any solver: its temperatures for a period,
// failing the test when the solve fails, and a section solved by it beside
// the LU on one grid.

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "assembly/system.h"
#include "base/result.h"
#include "grid/grid.h"
#include "solvers/solver.h"
#include "solvers/solver_factory.h"
#include "solvers/supernodal_lu.h"
#include "support/section_fixtures.h"

namespace heatcap::section::testing {

/// What a solve failed with; empty when it did not fail.
template <typename T>
std::string failure_of(const Result<T>& solved) {
  return solved.ok() ? std::string() : solved.problem().message;
}

/// A solver's temperatures for a period (0: the steady state), complex; the
/// failure fails the test.
inline Eigen::MatrixXcd temperatures(SectionSolver& solver, double period_s) {
  if (period_s == 0) {
    const Result<SteadySolution> solved = solver.solve_steady();
    EXPECT_TRUE(solved.ok()) << failure_of(solved);
    return solved.ok() ? solved->temperatures.cast<std::complex<double>>() : Eigen::MatrixXcd();
  }
  const Result<PeriodSolution> solved = solver.solve_period(period_s);
  EXPECT_TRUE(solved.ok()) << failure_of(solved);
  return solved.ok() ? solved->temperatures : Eigen::MatrixXcd();
}

/// The solvers this build has besides the LU, to be held against it: the
/// reduced-order model and the multigrid solver where they are built.
inline std::vector<SolverKind> solvers_beside_the_lu() {
  std::vector<SolverKind> kinds;
  if (reduced_order_available()) kinds.push_back(SolverKind::reduced_order);
  if (multigrid_available()) kinds.push_back(SolverKind::multigrid_cocg);
  return kinds;
}

/// The largest modulus of a matrix's elements.
inline double largest(const Eigen::MatrixXcd& m) { return m.cwiseAbs().maxCoeff(); }

/// One section on its grid (a description's text, at a cell size if
/// given), assembled in the numbering of a solver and in the LU's, both
/// prepared; the solver made with its settings.
template <typename Solver, typename Settings>
struct SolvedBeside {
  Grid grid;
  SectionSystem system, lu_system;
  Solver solver;
  SupernodalLu<> lu;

  SolvedBeside(const std::string& text, std::optional<double> cell_m, SurfaceResistances surfaces,
               Settings settings = {})
      : grid(planned_grid(described(text), cell_m)), solver(settings) {
    system = assemble(grid, surfaces, solver.node_order(grid.nodes()));
    lu_system = assemble(grid, surfaces, lu.node_order(grid.nodes()));
    solver.prepare(system);
    lu.prepare(lu_system);
  }
};

}  // namespace heatcap::section::testing
