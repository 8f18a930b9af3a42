/*
 * Solves small sections with the petsc solver and compares its temperatures and flows with those
 * of the LU on the same grid, or with the multigrid solver's flows. Each temperature field belongs
 * to the system whose node numbering it was solved in, so the two must be used together. A period
 * of 0 stands for the steady state. HEATCAP_HAVE_PETSC decides which tests exist: with it
 * agreement, failure to converge and sharing a process with hypre, without it only the refusal to
 * solve.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flows_and_field/section_flows.h"
#include "solvers/solver_factory.h"
#include "solvers/supernodal_lu.h"
#include "support/section_fixtures.h"
#include "support/solver_runs.h"
#ifdef HEATCAP_HAVE_PETSC
#include "solvers/petsc_krylov.h"
#endif

namespace heatcap::section {
namespace {

using testing::failure_of;
using testing::largest;
using testing::temperatures;

#ifdef HEATCAP_HAVE_PETSC

/// One section on its grid, solved by the petsc solver and by the LU.
using SolvedBoth = testing::SolvedBeside<PetscKrylov, PetscKrylovSettings>;

TEST(PetscKrylov, TheTemperaturesAndFlowsOfEveryPeriodAgreeWithTheLu) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<double> cell_m;
    SurfaceResistances surfaces;
  };
  const Case cases[] = {
      // Steel beside mineral wool: conductivities 1250 apart.
      {"steel stud through mineral wool, 4 mm cells", testing::kSteelStud, 0.004, {0.13, 0.04}},
      // Rs 0: the fixed nodes are identity rows without capacity.
      {"small block, side 1 fixed", testing::kSmallBlock, 0.002, {0, 0.13}},
  };
  for (const Case& c : cases) {
    SolvedBoth both(c.text, c.cell_m, c.surfaces);
    // The nodes are numbered differently: compared node by node through the grid.
    const std::vector<int> petsc_order = both.solver.node_order(both.grid.nodes());
    const std::vector<int> lu_order = both.lu.node_order(both.grid.nodes());
    for (const double period : {0.0, 3600.0, 86400.0, 604800.0}) {
      const Eigen::MatrixXcd a = temperatures(both.solver, period), b = temperatures(both.lu, period);
      // Stops before the row lookups and the subtraction below, which need two fields of the same
      // size.
      ASSERT_EQ(b.rows(), a.rows()) << c.name << ", T " << period << " s";
      double difference = 0;
      for (std::size_t node = 0; node < petsc_order.size(); ++node) {
        // node_order gives, for a grid node, its row in that solver's numbering; row k of a and
        // row k of b may be different nodes.
        difference = std::max(difference, (a.row(petsc_order[node]) - b.row(lu_order[node])).cwiseAbs().maxCoeff());
      }
      EXPECT_LT(difference, 1e-8 * largest(b)) << c.name << ", T " << period << " s";
      const Eigen::MatrixXcd fa = coupling_flows(both.system, period, a);
      const Eigen::MatrixXcd fb = coupling_flows(both.lu_system, period, b);
      // The flows need no such mapping: each was taken from its own system and field, and the
      // numbering drops out.
      EXPECT_LT(largest(fa - fb), 1e-8 * largest(fb)) << c.name << ", T " << period << " s";
      // Multigrid keeps the iterations few: unpreconditioned, these grids take hundreds.
      EXPECT_LT(both.solver.last_iterations(), 60) << c.name << ", T " << period << " s";
    }
  }
}

TEST(PetscKrylov, ALoadNotSolvedWithinTheIterationsIsAFailureThatNamesThePeriodAndTheResidual) {
  struct Case {
    double period_s;
    const char* named;
  };
  const Case cases[] = {{0, "the steady state"}, {3600, "the period of 3600 s"}, {604800, "the period of 604800 s"}};
  for (const Case& c : cases) {
    // The last pair is the tolerance and the most iterations: three are far too few for 1e-12,
    // which forces the failure.
    SolvedBoth both(testing::kSteelStud, 0.004, {0.13, 0.04}, {1e-12, 3});
    std::string failure;
    if (c.period_s == 0) {
      const Result<SteadySolution> solved = both.solver.solve_steady();
      EXPECT_FALSE(solved.ok()) << c.named;
      failure = failure_of(solved);
    } else {
      const Result<PeriodSolution> solved = both.solver.solve_period(c.period_s);
      EXPECT_FALSE(solved.ok()) << c.named;
      failure = failure_of(solved);
    }
    const std::string begins = "the iterative solver did not converge within 3 iterations for " + std::string(c.named) +
                               ": relative residual ";
    EXPECT_EQ(0U, failure.find(begins)) << failure;
    EXPECT_TRUE(failure.ends_with(" reached, 1e-12 asked")) << failure;
    // The residual after three iterations: fallen from the 1 of the start, far short of the tolerance.
    const double reached = std::strtod(failure.c_str() + std::min(begins.size(), failure.size()), nullptr);
    // strtod stops at the space before "reached". If the message is shorter than the expected
    // beginning, std::min keeps the pointer on its terminator and the number read is 0, which
    // fails here too.
    EXPECT_GT(reached, 1e-12) << failure;
    EXPECT_LT(reached, 1) << failure;
  }
}

TEST(PetscKrylov, ServesThePeriodsWithOneSolverBesideTheMultigridSolverOfTheSameProcess) {
  // The periods one after another; hypre's solver, which starts the same
  // MPI, solves beside it and both give the LU's flows.
  EXPECT_FALSE(PetscKrylov().periods_in_parallel());
  EXPECT_EQ(0, solving_process_rank(SolverKind::petsc_krylov));
  // Without hypre there is no second solver to run beside, so only the two checks above apply.
  if (!multigrid_available()) return;
  SolvedBoth both(testing::kSmallBlock, 0.002, {0.13, 0.13});
  const std::unique_ptr<SectionSolver> multigrid = make_solver(SolverKind::multigrid_cocg);
  // Prepared on the petsc solver's system, so both fields share one numbering and one system
  // serves for the flows of both.
  multigrid->prepare(both.system);
  // The solvers take turns: petsc, hypre, petsc, hypre. The second period thus shows that petsc
  // still solves after hypre has run.
  for (const double period : {0.0, 7200.0}) {
    const Eigen::MatrixXcd petsc = temperatures(both.solver, period), hypre = temperatures(*multigrid, period);
    ASSERT_EQ(petsc.rows(), hypre.rows());
    const Eigen::MatrixXcd petsc_flows = corrected_coupling_flows(both.system, period, petsc);
    const Eigen::MatrixXcd hypre_flows = corrected_coupling_flows(both.system, period, hypre);
    // The corrected flows are off only by about the square of the residual, so two iterative
    // solvers can be held to 1e-9 here, against 1e-8 for the plain flows above.
    EXPECT_LT(largest(petsc_flows - hypre_flows), 1e-9 * largest(hypre_flows)) << "T " << period << " s";
  }
}

#else

TEST(PetscKrylov, ABuildWithoutPetscRefusesItsKindWithTheReason) {
  EXPECT_FALSE(petsc_available());
  const std::unique_ptr<SectionSolver> solver = make_solver(SolverKind::petsc_krylov);
  // make_solver still returns a solver in such a build; the reason arrives as the failed result of
  // a solve, here even with no system prepared.
  const Result<SteadySolution> solved = solver->solve_steady();
  ASSERT_FALSE(solved.ok());
  EXPECT_EQ("this build has no PETSc solver (it was built without PETSc)", solved.problem().message);
}

#endif

}  // namespace
}  // namespace heatcap::section
