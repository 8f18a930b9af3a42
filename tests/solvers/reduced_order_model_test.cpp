/*
 * Holds the reduced-order solver to the answers of a supernodal LU on the same grids, and checks
 * which solver is chosen for a grid. Each solver asks for its own node order, so a grid is
 * assembled once per solver and results are compared by node or as flows, never by unknown. The
 * calls run in a fixed sequence: node order, assembly, prepare, then the solves, which may repeat
 * on one prepared solver. Tests that need CHOLMOD are compiled only with it; the solver choice
 * tests run in every build and expect different outcomes with and without it.
 */
#include "solvers/reduced_order_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flows_and_field/section_flows.h"
#include "section/section_calculation.h"
#include "solvers/solver_factory.h"
#include "solvers/supernodal_lu.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

#ifdef HEATCAP_HAVE_CHOLMOD

/// The steady state and the periods of 1 h to 4 weeks.
const std::vector<double> kPeriods = {0, 3600, 7200, 21600, 86400, 172800, 604800, 2419200};

double largest(const Eigen::MatrixXcd& m) { return m.cwiseAbs().maxCoeff(); }

/// The largest difference of a solution of one solver from the other's,
/// relative to the largest element of the other's; and the same of the flows.
struct Differences {
  // Both are ratios without a unit, so one limit serves grids and loads of different size.
  double temperatures = 0, flows = 0;
};

// Both solvers must already be prepared with the system passed beside them, and both systems must
// come from `grid`. A period of 0 asks for the steady state.
Differences differences(const SectionSystem& rom_system, SectionSolver& rom, const SectionSystem& lu_system,
                        SectionSolver& lu, double period_s, const Grid& grid) {
  Eigen::MatrixXcd a, b;
  if (period_s == 0) {
    const Result<SteadySolution> x = rom.solve_steady(), y = lu.solve_steady();
    EXPECT_TRUE(x.ok() && y.ok()) << x.problem().message << y.problem().message;
    // A failed solve has no temperatures to read. The value 1 lies far above the callers' limits,
    // so their checks fail as well.
    if (!x.ok() || !y.ok()) return {1, 1};
    // Steady temperatures are real; the cast lets the steady state share the complex comparison
    // below.
    a = x->temperatures.cast<Complexd>();
    b = y->temperatures.cast<Complexd>();
  } else {
    const Result<PeriodSolution> x = rom.solve_period(period_s), y = lu.solve_period(period_s);
    EXPECT_TRUE(x.ok() && y.ok()) << x.problem().message << y.problem().message;
    if (!x.ok() || !y.ok()) return {1, 1};
    a = x->temperatures;
    b = y->temperatures;
  }
  // The two systems number the nodes differently: compare node by node.
  Eigen::MatrixXcd a_nodes(a.rows(), a.cols()), b_nodes(b.rows(), b.cols());
  for (std::size_t node = 0; node < grid.node_count(); ++node) {
    // If node 7 is unknown 3 in one system and 12 in the other, row 3 of `a` and row 12 of `b`
    // both land in row 7.
    a_nodes.row(static_cast<Eigen::Index>(node)) = a.row(rom_system.unknown_of_node[node]);
    b_nodes.row(static_cast<Eigen::Index>(node)) = b.row(lu_system.unknown_of_node[node]);
  }
  // The flows take the solutions in their own unknown order, not the reordered copies, because
  // each system is numbered like its own solution.
  const Eigen::MatrixXcd fa = coupling_flows(rom_system, period_s, a), fb = coupling_flows(lu_system, period_s, b);
  return {largest(a_nodes - b_nodes) / largest(b_nodes), largest(fa - fb) / largest(fb)};
}

struct Case {
  const char* name;
  std::string text;
  // Left empty, no cell size is asked of the grid planning.
  std::optional<double> cell_m;
  // The resistances of side 1 and side 2; a 0 fixes the temperature of that face.
  SurfaceResistances surfaces;
};

std::vector<Case> cases() {
  return {
      {"perforated block, 5 mm cells", testing::example_text("perforated-block.section"), 0.005, {0.13, 0.13}},
      {"ISO 10211 case 2", testing::example_text("iso10211-case2.section"), std::nullopt, {0.11, 0.06}},
      {"layered wall on the grid", testing::kPlasteredBrick, 0.002, {0.13, 0.13}},
      {"layered wall, faces fixed", testing::kInsulatedWall, 0.005, {0, 0}},
      {"small block, side 1 fixed", testing::kSmallBlock, 0.002, {0, 0.13}},
      {"block with a cavity", testing::kBlockWithCavity, std::nullopt, {0.13, 0.04}},
  };
}

TEST(ReducedOrderModel, AgreesWithTheLuOnEveryPeriod) {
  for (const Case& c : cases()) {
    const SectionDescription d = testing::described(c.text);
    const Grid grid = testing::planned_grid(d, c.cell_m);
    // Both solvers live through the whole list of periods, so a later period is solved with the
    // basis that the earlier ones left behind.
    ReducedOrderModel rom;
    SupernodalLu<> lu;
    const SectionSystem rom_system = assemble(grid, c.surfaces, rom.node_order(grid.nodes()));
    const SectionSystem lu_system = assemble(grid, c.surfaces, lu.node_order(grid.nodes()));
    rom.prepare(rom_system);
    lu.prepare(lu_system);
    for (const double period : kPeriods) {
      const Differences e = differences(rom_system, rom, lu_system, lu, period, grid);
      // The steady state is solved directly: the two factorisations' rounding
      // apart (aluminium beside insulation makes it 1.4e-12, and 5e-10 in
      // the flows, which are sums of large conductances); the periods
      // converge in their flows.
      EXPECT_LT(e.temperatures, period == 0 ? 2e-12 : 1e-6) << c.name << ", T " << period << " s";
      EXPECT_LT(e.flows, period == 0 ? 1e-9 : 1e-8) << c.name << ", T " << period << " s";
    }
    // The two bounds show that the model really reduces: it needed more than two vectors, yet
    // fewer than the grid has nodes.
    EXPECT_GT(rom.basis_size(), 2) << c.name;
    EXPECT_LT(rom.basis_size(), static_cast<Eigen::Index>(grid.node_count())) << c.name;
  }
}

// No steady solve comes before the first period, so the basis has to start from a period. The list
// ends with the period it began with, which checks that growing the basis for shorter periods does
// not spoil a longer one.
TEST(ReducedOrderModel, PeriodsWithoutTheSteadyStateFirst) {
  const SectionDescription d = testing::described(testing::kSmallBlock);
  const Grid grid = testing::planned_grid(d, 0.002);
  ReducedOrderModel rom;
  SupernodalLu<> lu;
  const SectionSystem rom_system = assemble(grid, {0.13, 0.13}, rom.node_order(grid.nodes()));
  const SectionSystem lu_system = assemble(grid, {0.13, 0.13}, lu.node_order(grid.nodes()));
  rom.prepare(rom_system);
  lu.prepare(lu_system);
  // Longest first, then shorter: each grows the basis it finds.
  for (const double period : {604800.0, 86400.0, 3600.0, 604800.0}) {
    EXPECT_LT(differences(rom_system, rom, lu_system, lu, period, grid).flows, 1e-8) << period;
  }
}

TEST(ReducedOrderModel, ATighterToleranceTakesALargerBasis) {
  const SectionDescription d = testing::described(testing::example_text("perforated-block.section"));
  const Grid grid = testing::planned_grid(d, 0.005);
  SupernodalLu<> lu;
  const SectionSystem lu_system = assemble(grid, {0.13, 0.13}, lu.node_order(grid.nodes()));
  lu.prepare(lu_system);
  // One LU solution serves as the reference for every tolerance.
  const Eigen::MatrixXcd reference = lu.solve_period(3600).value().temperatures;
  const Eigen::MatrixXcd reference_flows = coupling_flows(lu_system, 3600, reference);
  // Only the tolerance is given at the start; the loop fills in the other two.
  struct Step {
    double tolerance;
    Eigen::Index basis = 0;
    double error = 0;
  };
  std::vector<Step> steps = {{1e-3}, {1e-6}, {1e-10}};
  for (Step& step : steps) {
    // A new model for each tolerance, since a basis kept from a looser step would hide how many
    // vectors this one needs.
    ReducedOrderModel rom({step.tolerance});
    const SectionSystem system = assemble(grid, {0.13, 0.13}, rom.node_order(grid.nodes()));
    rom.prepare(system);
    const Result<PeriodSolution> solved = rom.solve_period(3600);
    ASSERT_TRUE(solved.ok()) << solved.problem().message;
    step.basis = rom.basis_size();
    // Flows of differently numbered systems can be subtracted directly, as they belong to the
    // sides and not to the unknowns.
    step.error =
        largest(coupling_flows(system, 3600, solved->temperatures) - reference_flows) / largest(reference_flows);
  }
  // Neighbouring steps are compared strictly: each tighter tolerance must both enlarge the basis
  // and lower the error.
  for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
    EXPECT_LT(steps[k].basis, steps[k + 1].basis) << steps[k].tolerance;
    EXPECT_GT(steps[k].error, steps[k + 1].error) << steps[k].tolerance;
  }
  // The error in the flows may exceed the tolerance by a factor of 100: 1e-6 allows 1e-4, and
  // 1e-10 allows 1e-8.
  for (const Step& step : steps) EXPECT_LT(step.error, 100 * step.tolerance) << step.tolerance;
}

TEST(ReducedOrderModel, ABasisTooSmallToConvergeIsAFailure) {
  const SectionDescription d = testing::described(testing::example_text("perforated-block.section"));
  const Grid grid = testing::planned_grid(d, 0.005);
  // The second setting caps the basis at 6 vectors, too few for this block at a tolerance of 1e-8.
  ReducedOrderModel rom({1e-8, 6});
  const SectionSystem system = assemble(grid, {0.13, 0.13}, rom.node_order(grid.nodes()));
  rom.prepare(system);
  // The steady state must succeed under the same cap, so the failure below belongs to the period
  // alone.
  ASSERT_TRUE(rom.solve_steady().ok());
  const Result<PeriodSolution> solved = rom.solve_period(3600);
  EXPECT_FALSE(solved.ok());
  EXPECT_EQ("the reduced-order model did not converge within 6 basis vectors for the period of 3600 s",
            solved.problem().message);
}

TEST(ReducedOrderModel, AMatrixThatIsNotPositiveDefiniteIsAFailureWithItsReason) {
  const SectionDescription d = testing::described(testing::kSmallBlock);
  const Grid grid = testing::planned_grid(d, 0.005);
  ReducedOrderModel rom;
  SectionSystem system = assemble(grid, {0.13, 0.13}, rom.node_order(grid.nodes()));
  // An indefinite matrix of the same pattern: one diagonal entry negative.
  system.stiffness.coeffRef(3, 3) = -system.stiffness.coeff(3, 3);
  // Nothing is reported here; the failure comes out of the solves that follow.
  rom.prepare(system);
  const Result<SteadySolution> steady = rom.solve_steady();
  EXPECT_FALSE(steady.ok());
  EXPECT_EQ("the stiffness matrix is not positive definite: its Cholesky factorisation failed",
            steady.problem().message);
  const Result<PeriodSolution> period = rom.solve_period(3600);
  EXPECT_FALSE(period.ok());
  // The period repeats the reason of the failed factorisation instead of one of its own.
  EXPECT_EQ(steady.problem().message, period.problem().message);
}

TEST(ReducedOrderModel, OneSolverSolvesEveryPeriodInOneThreadOfMemory) {
  const SectionDescription d = testing::described(testing::kSmallBlock);
  const Grid grid = testing::planned_grid(d, 0.005);
  ReducedOrderModel rom;
  const SectionSystem system = assemble(grid, {0.13, 0.13}, rom.node_order(grid.nodes()));
  rom.prepare(system);
  ASSERT_TRUE(rom.solve_steady().ok());
  EXPECT_FALSE(rom.periods_in_parallel());
  EXPECT_TRUE(SupernodalLu<>().periods_in_parallel());
  // Two complex numbers of 16 bytes for each node: 1000 nodes give 32000 bytes. The products are
  // whole numbers that a double holds exactly, so equality is a fair test.
  EXPECT_EQ(16.0 * 2 * static_cast<double>(grid.node_count()), rom.period_memory_bytes());
  // The diagonal alone gives one entry per node, so a larger count shows that entries off the
  // diagonal are included.
  EXPECT_GT(rom.factor_non_zeros(), grid.node_count());
}

TEST(ReducedOrderModel, TheDriverGivesTheLusResultsToTheirLastDigits) {
  const SectionDescription d = testing::described(testing::example_text("perforated-block.section"));
  CalculationSettings settings;
  settings.periods_s = {0, 3600, 86400, 604800};
  settings.cell_m = 0.005;
  settings.threads = 4;
  const Result<CalculationResults> lu_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(lu_run.ok()) << lu_run.problem().message;
  const CalculationResults& lu = *lu_run;
  settings.solver = SolverKind::reduced_order;
  // The grid is planned again because the settings passed to the planning now name another solver.
  const Result<CalculationResults> rom_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(rom_run.ok()) << rom_run.problem().message;
  const CalculationResults& rom = *rom_run;
  // The loop indexes both lists with one counter, so a difference in length has to end the test
  // here.
  ASSERT_EQ(lu.periods.size(), rom.periods.size());
  for (std::size_t k = 0; k < lu.periods.size(); ++k) {
    const dynamic::AdmittanceMatrix& a = rom.periods[k].solved;
    const dynamic::AdmittanceMatrix& b = lu.periods[k].solved;
    // All three elements are measured against the largest of them. With y11 at 5 and y12 at 0.01,
    // y12 may differ by 5e-8, as a small element carries the rounding of the large ones.
    const double scale = std::max({std::abs(b.y11), std::abs(b.y12), std::abs(b.y22)});
    for (const auto& [x, y] : {std::pair{a.y11, b.y11}, std::pair{a.y12, b.y12}, std::pair{a.y22, b.y22}}) {
      EXPECT_LT(std::abs(x - y), 1e-8 * scale) << lu.periods[k].period_s;
    }
  }
}

#endif

TEST(SolverChoice, TheReducedOrderModelForGridsAlongTheSurfacesWhereItIsBuilt) {
  struct Choice {
    SolverKind asked;
    Lattice nodes;
    SolverKind chosen;
  };
  const SolverKind model = reduced_order_available() ? SolverKind::reduced_order : SolverKind::supernodal_lu;
  // Memory enough for any factor here: the choices below do not depend on it.
  constexpr double kAmpleMemory_bytes = 1e12;
  // Under `automatic`, an extent of 2 in the first or second direction leads to the LU, and a grid
  // extended in all three directions to multigrid where that is built. A kind asked for by name is
  // kept, even the reduced-order model on a grid of 2 × 366.
  const Choice choices[] = {
      {SolverKind::automatic, {{251, 366, 1}}, model},
      {SolverKind::automatic, {{40, 50, 30}}, multigrid_available() ? SolverKind::multigrid_cocg : model},
      {SolverKind::automatic, {{2, 366, 1}}, SolverKind::supernodal_lu},
      {SolverKind::automatic, {{251, 2, 1}}, SolverKind::supernodal_lu},
      {SolverKind::automatic, {{2, 50, 2}}, SolverKind::supernodal_lu},
      {SolverKind::supernodal_lu, {{251, 366, 1}}, SolverKind::supernodal_lu},
      {SolverKind::reduced_order, {{2, 366, 1}}, SolverKind::reduced_order},
  };
  for (const Choice& c : choices) {
    EXPECT_EQ(c.chosen, chosen_solver(c.asked, c.nodes, kAmpleMemory_bytes))
        << c.nodes.extent[0] << " × " << c.nodes.extent[1];
  }
}

TEST(SolverChoice, AReducedOrderModelThatIsNotBuiltSaysSo) {
  // A solver object is returned in either build; without CHOLMOD its solve reports the reason.
  const std::unique_ptr<SectionSolver> solver = make_solver(SolverKind::reduced_order);
  // The smallest system there is: one unknown with stiffness 1 and load 1, whose solution is 1
  // without rounding. That permits the exact comparison below.
  SectionSystem system;
  system.stiffness.resize(1, 1);
  system.stiffness.insert(0, 0) = 1;
  system.capacity = Eigen::VectorXd::Ones(1);
  system.loads = Eigen::MatrixXd::Ones(1, 1);
  system.faces.resize(1);
  solver->prepare(system);
  const Result<SteadySolution> steady = solver->solve_steady();
  if (reduced_order_available()) {
    ASSERT_TRUE(steady.ok()) << steady.problem().message;
    EXPECT_EQ(1.0, steady->temperatures(0, 0));
  } else {
    EXPECT_FALSE(steady.ok());
    EXPECT_EQ("this build has no reduced-order model (it was built without CHOLMOD)", steady.problem().message);
  }
}

}  // namespace
}  // namespace heatcap::section
