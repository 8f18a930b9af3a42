#include "solvers/solver_factory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flows_and_field/section_flows.h"
#include "section/section_calculation.h"
#include "solvers/supernodal_lu.h"
#include "support/section_fixtures.h"
#include "support/solver_runs.h"
#ifdef HEATCAP_HAVE_HYPRE
#include "solvers/multigrid_cocg.h"
#endif

namespace heatcap::section {
namespace {

using testing::failure_of;
using testing::largest;
using testing::temperatures;

#ifdef HEATCAP_HAVE_HYPRE

/// The steady state and the periods of 1 h to 4 weeks.
const std::vector<double> kPeriods = {0, 3600, 7200, 21600, 86400, 172800, 604800, 2419200};

/// One section on its grid, solved by the multigrid solver and by the LU.
using SolvedBoth = testing::SolvedBeside<MultigridCocg, MultigridCocgSettings>;

/// Settings that iterate the steady state and the periods alike.
MultigridCocgSettings iterated_to(double tolerance, int most_iterations) {
  MultigridCocgSettings settings;
  settings.tolerance = settings.steady_tolerance = tolerance;
  settings.most_iterations = most_iterations;
  return settings;
}

/// ‖b − (K + iωC) θ‖₂ / ‖b‖₂ of the worst load.
double worst_residual(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& theta) {
  const double omega = angular_frequency(period_s);
  const Eigen::MatrixXcd applied =
      system.stiffness * theta + (Complexd(0, omega) * system.capacity.cast<Complexd>()).asDiagonal() * theta;
  const Eigen::MatrixXcd loads = system.loads.cast<Complexd>();
  return ((loads - applied).colwise().norm().array() / loads.colwise().norm().array()).maxCoeff();
}

/// The residual that a failure of the iterative solver names for the steady
/// state or a period ("the period of 3600 s"); -1, and a test failure, for
/// any other text.
double residual_reached(const std::string& failure, const std::string& named, const std::string& asked = "1e-12") {
  // "the iterative solver (did not converge within|broke down after|stalled after) N
  // iterations for NAMED: relative residual R reached, ASKED asked"
  const std::string middle = " iterations for " + named + ": relative residual ", end = " reached, " + asked + " asked";
  const std::size_t at = failure.find(middle);
  const bool begins = failure.starts_with("the iterative solver did not converge within ") ||
                      failure.starts_with("the iterative solver broke down after ") ||
                      failure.starts_with("the iterative solver stalled after ");
  const char* number = at == std::string::npos ? nullptr : failure.c_str() + at + middle.size();
  char* after = nullptr;
  const double residual = number ? std::strtod(number, &after) : 0;
  if (!begins || !number || after == number || std::string(after) != end) {
    ADD_FAILURE() << "not a failure of the iterative solver for " << named << ": " << failure;
    return -1;
  }
  return residual;
}

TEST(MultigridCocg, TheFlowsOfEveryPeriodAgreeWithTheLu) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<double> cell_m;
    SurfaceResistances surfaces;
  };
  const Case cases[] = {
      // Steel beside mineral wool: conductivities 1250 apart.
      {"steel stud through mineral wool, 2 mm cells", testing::kSteelStud, 0.002, {0.13, 0.04}},
      {"clay block with 27 air slots", testing::example_text("clay-block.section"), std::nullopt, {0.13, 0.13}},
      // Rs 0: the fixed nodes are identity rows without capacity.
      {"small block, side 1 fixed", testing::kSmallBlock, 0.002, {0, 0.13}},
      {"layered wall, both faces fixed", testing::kInsulatedWall, 0.005, {0, 0}},
  };
  const MultigridCocgSettings defaults;
  for (const Case& c : cases) {
    SolvedBoth both(c.text, c.cell_m, c.surfaces);
    for (const double period : kPeriods) {
      const Eigen::MatrixXcd a = temperatures(both.solver, period), b = temperatures(both.lu, period);
      ASSERT_EQ(b.rows(), a.rows()) << c.name << ", T " << period << " s";
      // The periods' loose tolerance leaves the flows exact to the residual squared.
      const Eigen::MatrixXcd fa = corrected_coupling_flows(both.system, period, a);
      const Eigen::MatrixXcd fb = coupling_flows(both.lu_system, period, b);
      EXPECT_LT(largest(fa - fb), 1e-9 * largest(fb)) << c.name << ", T " << period << " s";
      EXPECT_LT(worst_residual(both.system, period, a), period == 0 ? defaults.steady_tolerance : defaults.tolerance)
          << c.name << ", T " << period << " s";
      // Multigrid keeps the iterations few: unpreconditioned, these grids take hundreds.
      EXPECT_LT(both.solver.last_iterations(), 60) << c.name << ", T " << period << " s";
    }
  }
}

TEST(MultigridCocg, AtALooseToleranceOnlyTheCorrectedFlowsAgreeWithTheLu) {
  struct Case {
    const char* name;
    std::string text;
    double cell_m;
    SurfaceResistances surfaces;
  };
  const Case cases[] = {
      {"steel stud through mineral wool, 2 mm cells", testing::kSteelStud, 0.002, {0.13, 0.04}},
      {"layered wall, both faces fixed", testing::kInsulatedWall, 0.005, {0, 0}},
  };
  for (const Case& c : cases) {
    SolvedBoth both(c.text, c.cell_m, c.surfaces, iterated_to(1e-6, 500));
    double worst_plain = 0;
    for (const double period : kPeriods) {
      const Eigen::MatrixXcd a = temperatures(both.solver, period), b = temperatures(both.lu, period);
      ASSERT_EQ(b.rows(), a.rows()) << c.name << ", T " << period << " s";
      const Eigen::MatrixXcd reference = coupling_flows(both.lu_system, period, b);
      const double scale = largest(reference);
      EXPECT_LT(largest(corrected_coupling_flows(both.system, period, a) - reference), 2e-10 * scale)
          << c.name << ", T " << period << " s";
      worst_plain = std::max(worst_plain, largest(coupling_flows(both.system, period, a) - reference) / scale);
    }
    // What the correction is for: the flows straight from these temperatures are off by far more.
    EXPECT_GT(worst_plain, 1e-8) << c.name;
  }
}

TEST(MultigridCocg, ATighterToleranceTakesMoreIterationsAndHoldsTheTrueResidualBelowIt) {
  SolvedBoth both(testing::kSteelStud, 0.002, {0.13, 0.04});
  const Eigen::MatrixXcd reference = coupling_flows(both.lu_system, 3600, temperatures(both.lu, 3600));
  int fewer = 0;
  double larger_error = 1;
  for (const double tolerance : {1e-4, 1e-8, 1e-12}) {
    MultigridCocg solver(iterated_to(tolerance, 500));
    solver.prepare(both.system);
    const Eigen::MatrixXcd theta = temperatures(solver, 3600);
    ASSERT_GT(theta.size(), 0) << tolerance;
    EXPECT_LT(worst_residual(both.system, 3600, theta), tolerance) << tolerance;
    EXPECT_GT(solver.last_iterations(), fewer) << tolerance;
    fewer = solver.last_iterations();
    const double error = largest(coupling_flows(both.system, 3600, theta) - reference) / largest(reference);
    EXPECT_LT(error, larger_error) << tolerance;
    larger_error = error;
  }
}

TEST(MultigridCocg, ALoadNotSolvedWithinTheIterationsIsAFailureThatNamesThePeriodAndTheResidual) {
  struct Case {
    double period_s;
    const char* named;
  };
  const Case cases[] = {{0, "the steady state"}, {3600, "the period of 3600 s"}, {604800, "the period of 604800 s"}};
  for (const Case& c : cases) {
    SolvedBoth both(testing::example_text("clay-block.section"), std::nullopt, {0.13, 0.13}, iterated_to(1e-12, 3));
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
    EXPECT_EQ(0U, failure.find("the iterative solver did not converge within 3 iterations")) << failure;
    // The residual after three iterations: fallen from the 1 of the start, far short of the tolerance.
    const double reached = residual_reached(failure, c.named);
    EXPECT_GT(reached, 1e-12) << failure;
    EXPECT_LT(reached, 1) << failure;
  }
}

/// The system with a loaded node of side 1 and an unloaded neighbour cut
/// off from everything else and joined only to each other by a unit
/// conductance, without capacity: that pair's block [1 −1; −1 1] is
/// singular, and no θ balances the load on one of them alone.
SectionSystem without_a_solution(const SectionSystem& system) {
  SectionSystem cut = system;
  Eigen::Index loaded = 0;
  while (cut.loads(loaded, 0) == 0) ++loaded;
  Eigen::Index neighbour = -1;
  for (Eigen::SparseMatrix<double>::InnerIterator it(cut.stiffness, loaded); it; ++it) {
    if (it.row() != loaded && cut.loads.row(it.row()).isZero()) neighbour = it.row();
  }
  EXPECT_GE(neighbour, 0);
  for (const Eigen::Index node : {loaded, neighbour}) {
    for (Eigen::SparseMatrix<double>::InnerIterator it(cut.stiffness, node); it; ++it) {
      it.valueRef() = 0;
      cut.stiffness.coeffRef(node, it.row()) = 0;
    }
    cut.capacity[node] = 0;
  }
  cut.stiffness.coeffRef(loaded, loaded) = cut.stiffness.coeffRef(neighbour, neighbour) = 1;
  cut.stiffness.coeffRef(loaded, neighbour) = cut.stiffness.coeffRef(neighbour, loaded) = -1;
  return cut;
}

TEST(MultigridCocg, ATrueResidualHeldAboveTheToleranceByRoundingStallsLongBeforeTheLimit) {
  SolvedBoth both(testing::kSteelStud, 0.002, {0.13, 0.04}, iterated_to(1e-17, 500));
  for (const double period : {0.0, 3600.0}) {
    const std::string failure =
        period == 0 ? failure_of(both.solver.solve_steady()) : failure_of(both.solver.solve_period(period));
    const std::string named = period == 0 ? "the steady state" : "the period of 3600 s";
    EXPECT_EQ(0U, failure.find("the iterative solver stalled after ")) << failure;
    // Rounding: a relative residual between the tolerance and what the solver would have taken.
    const double reached = residual_reached(failure, named, "1e-17");
    EXPECT_GT(reached, 1e-17) << failure;
    EXPECT_LT(reached, 1e-11) << failure;
    EXPECT_LT(both.solver.last_iterations(), 100) << failure;
  }
}

TEST(MultigridCocg, ASystemWithoutASolutionIsAFailureNeverAWrongAnswer) {
  SolvedBoth both(testing::kSmallBlock, 0.005, {0.13, 0.13});
  const SectionSystem cut = without_a_solution(both.system);
  MultigridCocg solver(iterated_to(1e-12, 200));
  solver.prepare(cut);
  // Multigrid may refuse the singular block on its coarsest level; if it
  // does not, the iteration breaks down or runs out of iterations with the
  // residual of the unbalanced load, far from the tolerance.
  const auto check = [](const std::string& failure, const std::string& named) {
    if (failure.find("the multigrid preconditioner could not be built for " + named + " (hypre error ") == 0) return;
    EXPECT_GT(residual_reached(failure, named), 0.01) << failure;
  };
  const Result<SteadySolution> steady = solver.solve_steady();
  EXPECT_FALSE(steady.ok());
  check(failure_of(steady), "the steady state");
  const Result<PeriodSolution> period = solver.solve_period(3600);
  EXPECT_FALSE(period.ok());
  check(failure_of(period), "the period of 3600 s");
}

TEST(MultigridCocg, AMatrixThatMultigridRefusesIsAFailureThatNamesThePeriod) {
  SolvedBoth both(testing::kSmallBlock, 0.005, {0.13, 0.13});
  // A node with nothing on its diagonal: no smoother can divide by it.
  SectionSystem broken = both.system;
  for (Eigen::SparseMatrix<double>::InnerIterator it(broken.stiffness, 5); it; ++it) {
    it.valueRef() = 0;
    broken.stiffness.coeffRef(5, it.row()) = 0;
  }
  broken.capacity[5] = 0;
  MultigridCocg solver;
  solver.prepare(broken);
  const Result<SteadySolution> steady = solver.solve_steady();
  EXPECT_FALSE(steady.ok());
  EXPECT_EQ(
      0U, failure_of(steady).find("the multigrid preconditioner could not be built for the steady state (hypre error "))
      << failure_of(steady);
  const Result<PeriodSolution> period = solver.solve_period(7200);
  EXPECT_FALSE(period.ok());
  EXPECT_EQ(0U,
            failure_of(period).find("the multigrid preconditioner could not be built for the period of 7200 s (hypre "
                                    "error "))
      << failure_of(period);
}

TEST(MultigridCocg, ALoadOfZeroIsTheZeroSolutionWithoutIterating) {
  SolvedBoth both(testing::kSmallBlock, 0.005, {0.13, 0.13});
  SectionSystem unloaded = both.system;
  unloaded.loads.col(1).setZero();
  MultigridCocg solver;
  solver.prepare(unloaded);
  const Result<PeriodSolution> solved = solver.solve_period(86400);
  ASSERT_TRUE(solved.ok()) << failure_of(solved);
  EXPECT_EQ(0, solved->temperatures.col(1).cwiseAbs().maxCoeff());
  EXPECT_GT(solved->temperatures.col(0).cwiseAbs().maxCoeff(), 0.1);
}

TEST(MultigridCocg, TheDriverGivesTheLusResultsToTheirStatedAccuracy) {
  const SectionDescription d = testing::described(testing::example_text("perforated-block.section"));
  CalculationSettings settings;
  settings.periods_s = {0, 3600, 86400, 604800};
  settings.cell_m = 0.005;
  settings.threads = 4;  // one solver all the same: its periods share hypre
  const Result<CalculationResults> lu_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(lu_run.ok()) << lu_run.problem().message;
  const CalculationResults& lu = *lu_run;
  settings.solver = SolverKind::multigrid_cocg;
  const Result<CalculationResults> multigrid_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(multigrid_run.ok()) << multigrid_run.problem().message;
  const CalculationResults& multigrid = *multigrid_run;
  ASSERT_EQ(lu.periods.size(), multigrid.periods.size());
  for (std::size_t k = 0; k < lu.periods.size(); ++k) {
    const dynamic::AdmittanceMatrix& a = multigrid.periods[k].solved;
    const dynamic::AdmittanceMatrix& b = lu.periods[k].solved;
    const double scale = std::max({std::abs(b.y11), std::abs(b.y12), std::abs(b.y22)});
    for (const auto& [x, y] : {std::pair{a.y11, b.y11}, std::pair{a.y12, b.y12}, std::pair{a.y22, b.y22}}) {
      EXPECT_LT(std::abs(x - y), 1e-8 * scale) << lu.periods[k].period_s;
    }
  }
}

#endif

TEST(SolverChoice, TheMultigridSolverOnlyWhenAskedForAndWhereItIsBuilt) {
  EXPECT_EQ(SolverKind::multigrid_cocg, chosen_solver(SolverKind::multigrid_cocg, Lattice{{251, 366, 1}}, 0));
  EXPECT_NE(SolverKind::multigrid_cocg, chosen_solver(SolverKind::automatic, Lattice{{251, 366, 1}}, 0));
  const std::unique_ptr<SectionSolver> solver = make_solver(SolverKind::multigrid_cocg);
  SectionSystem system;
  system.stiffness.resize(1, 1);
  system.stiffness.insert(0, 0) = 2;
  system.capacity = Eigen::VectorXd::Ones(1);
  system.loads = Eigen::MatrixXd::Ones(1, 1);
  system.faces.resize(1);
  solver->prepare(system);
  const Result<SteadySolution> steady = solver->solve_steady();
  if (multigrid_available()) {
    ASSERT_TRUE(steady.ok()) << failure_of(steady);
    EXPECT_NEAR(0.5, steady->temperatures(0, 0), 1e-15);
    EXPECT_FALSE(solver->periods_in_parallel());  // hypre's global state: one solver for every period
  } else {
    EXPECT_FALSE(steady.ok());
    EXPECT_EQ("this build has no multigrid solver (it was built without hypre)", failure_of(steady));
  }
}

}  // namespace
}  // namespace heatcap::section
